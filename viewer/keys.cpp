// The keys and the wheel: what every picture viewer answers. Each turns the page exactly as the
// page command of the same meaning does (wrap mode, the cursor at the end, the pause on the last
// page, and held while a picture loads or the viewer's own window is covered by a menu or dialog).
#include "res/resource.h"
#include "viewer/album_viewer_dlg.h"

namespace {

struct PageKey {
    UINT vk;
    UINT nCommand;
};

const PageKey kPageKeys[] = {
    {VK_RIGHT, IDM_NEXT},      {VK_DOWN, IDM_NEXT},     {VK_SPACE, IDM_NEXT}, {VK_NEXT, IDM_NEXT},
    {VK_LEFT, IDM_PREVIOUS},   {VK_UP, IDM_PREVIOUS},   {VK_BACK, IDM_PREVIOUS}, {VK_PRIOR, IDM_PREVIOUS},
    {VK_HOME, IDM_FIRST_PAGE}, {VK_END, IDM_LAST_PAGE},
};

}  // namespace

BOOL CAlbumViewerDlg::OnKeyDown(UINT vk) {
    for (const PageKey& key : kPageKeys) {
        if (key.vk == vk) return OnCmdMsg(key.nCommand, 0);
    }
    return FALSE;
}

// A notch of a common wheel is WHEEL_DELTA; a high-resolution wheel sends parts of one, which add
// up until they make a notch. Turning the other way starts counting afresh.
void CAlbumViewerDlg::OnMouseWheel(int nDelta) {
    if ((nDelta > 0) != (m_nWheelDelta > 0)) m_nWheelDelta = 0;
    m_nWheelDelta += nDelta;
    // Away from the person (positive) goes back, towards the person forward, as a page scrolls.
    for (; m_nWheelDelta >= WHEEL_DELTA; m_nWheelDelta -= WHEEL_DELTA) OnCmdMsg(IDM_PREVIOUS, 0);
    for (; m_nWheelDelta <= -WHEEL_DELTA; m_nWheelDelta += WHEEL_DELTA) OnCmdMsg(IDM_NEXT, 0);
}
