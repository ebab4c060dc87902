#pragma once

#include "platform/ByteString.h"

// What the user is told when something unexpected stops the runner (out of
// memory, an exception from the library). Called only inside a catch
// block: it names the exception being handled.
CString UnexpectedStopText();
