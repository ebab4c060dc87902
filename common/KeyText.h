#pragma once

#include "platform/ByteString.h"

// Looks up and replaces settings in a settings text (lines of key=value, each
// ended by a line feed). A key counts only where it begins a line, after
// optional spaces or tabs, so "zoom_level=" never matches "xzoom_level="; a
// UTF-8 mark at the very start of the text belongs to no line.
// False for a text in a wide encoding (UTF-16 or UTF-32): editing its bytes
// as lines would destroy it.
bool IsEditableKeyText(const CString& strText);

class CKeyText {
public:
    // The value on the first line of the key; empty when no line has the key.
    CString GetValue(const CString& strText, const CString& strKey) const;
    // A copy in which every line of the key carries the new value. A missing
    // key gets a line of its own at the end, unless the value is empty.
    CString SetValue(const CString& strText, const CString& strKey, const CString& strValue) const;
};
