// Message map lookup and the wait cursor.
#include <afxwin.h>

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
    // The root map has only the terminating entry and no base, so every walk up the chain ends
    // here.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Walks from the most derived map to its bases and returns the first entry whose message range
// covers the message. For WM_COMMAND the notification code must also match and the ID must fall in
// range: wParam with ID 101 and code 0 matches an entry for code 0 covering IDs 100 to 105.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, WPARAM wParam) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfnHandler; ++entry) {
            if (message < entry->nMessage || message > entry->nLastMessage) continue;
            if (message == WM_COMMAND) {
                const UINT code = HIWORD(wParam), id = LOWORD(wParam);
                if (code != entry->nCode || id < entry->nID || id > entry->nLastID) continue;
            }
            return entry;
        }
    }
    return nullptr;
}

// These calls do nothing when there is no application object.
void CCmdTarget::BeginWaitCursor() {
    if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
}

void CCmdTarget::EndWaitCursor() {
    if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(-1);
}

void CCmdTarget::RestoreWaitCursor() {
    if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(0);
}
