// CImageList: an image list we created and destroy (ImageList_Create / ImageList_Destroy), such
// as the thumbnails of a list view that shares it (LVS_SHAREIMAGELISTS: the control does not
// destroy it). Precondition of every operation but Create: m_hImageList is a valid image list.
#pragma once
#include <windows.h>

#include <commctrl.h>

class CImageList {
public:
    HIMAGELIST m_hImageList = nullptr;

    CImageList() = default;
    ~CImageList() { DeleteImageList(); }
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    // Precondition: no list held. Images of cx x cy, ILC_* flags, room for nInitial, growing by nGrow.
    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
        m_hImageList = ::ImageList_Create(cx, cy, nFlags, nInitial, nGrow);
        return m_hImageList != nullptr;
    }
    // ImageList_Add: a copy of the bitmap (the caller keeps and deletes its own); the new
    // image's index or -1.
    int Add(HBITMAP hBitmap, HBITMAP hMask) { return ::ImageList_Add(m_hImageList, hBitmap, hMask); }
    // ImageList_Replace: image nImage becomes a copy of the bitmap.
    BOOL Replace(int nImage, HBITMAP hBitmap, HBITMAP hMask) {
        return ::ImageList_Replace(m_hImageList, nImage, hBitmap, hMask);
    }
    // ImageList_Remove: image nImage (-1: all); the later ones move down by one.
    BOOL Remove(int nImage) { return ::ImageList_Remove(m_hImageList, nImage); }
    int GetImageCount() const { return ::ImageList_GetImageCount(m_hImageList); }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    BOOL DeleteImageList() {
        if (!m_hImageList) return FALSE;
        BOOL bDone = ::ImageList_Destroy(m_hImageList);
        m_hImageList = nullptr;
        return bDone;
    }
};
