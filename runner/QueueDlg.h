#pragma once

#include "QueueEdit.h"
#include "QueueRows.h"
#include "Resource.h"
#include "platform/Dialog.h"
#include "platform/ListCtrl.h"

#include <vector>

// The Queue dialog: the waiting requests in list order, and the user's
// changes to them. It reads the list when it opens and after every change;
// each change is made on the list as it stands on disk then.
class CQueueDlg : public CDialog {
public:
    // strBuilding: the request the runner is building while the dialog is
    // open, or empty.
    CQueueDlg(const CString& strFolder, const CString& strBuilding, unsigned nLockTimeoutMs, CDialog* pParent);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    bool OnCommand(unsigned nID, unsigned nCode) override;

private:
    void OnRemove();
    void OnMove(QueueMove move);
    void OnRequeue();
    // Reads the list afresh and shows it, with the row nSelect selected.
    void Reload(int nSelect = -1);
    bool AnyBuilding(const std::vector<int>& selected) const;
    QueueItem ItemOf(int nRow) const;
    // Tells what went wrong, or what was left as it was.
    void ShowOutcome(const QueueChangeResult& result);

    const CString m_strFolder;
    const CString m_strBuilding;
    const unsigned m_nLockTimeoutMs;
    CListCtrl m_listQueue;
    std::vector<CString> m_lines;
    std::vector<QueueRow> m_rows;
};
