/*
 * Checks who destroys a Win32 menu: CMenu owns its handle and destroys it together with its
 * popups, while the CMenuHandle from GetSubMenu borrows. Both tests load menu resource 201, which
 * the test binary has to carry.
 */
#include <gtest/gtest.h>

#include "framework/win32/menu.h"

namespace {

TEST(MenuTest, OwnedMenuDestroysItsPopupsBorrowedOnesDoNot) {
    HMENU hPopup = nullptr;
    {
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(201));
        EXPECT_EQ(menu.GetMenuItemCount(), 2);
        EXPECT_EQ(menu.GetMenuItemID(0), static_cast<UINT>(-1));  // a popup
        EXPECT_EQ(menu.GetMenuItemID(1), 1003u);
        {
            CMenuHandle popup = menu.GetSubMenu(0);
            hPopup = popup.m_hMenu;
            EXPECT_EQ(popup.GetMenuString(1002, MF_BYCOMMAND), CString(L"Two"));
            EXPECT_TRUE(popup.DeleteMenu(0, MF_BYPOSITION));
        }
        EXPECT_TRUE(::IsMenu(hPopup));  // borrowing ended, the popup lives on
        EXPECT_EQ(menu.GetSubMenu(0).GetMenuItemCount(), 1);
    }
    EXPECT_FALSE(::IsMenu(hPopup));  // the owner destroyed the menu with its popup
}

TEST(MenuTest, DetachGivesTheMenuUp) {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(201));
    HMENU hMenu = menu.Detach();
    EXPECT_EQ(menu.m_hMenu, nullptr);
    // After Detach the wrapper holds null, so DestroyMenu reports failure and the caller must
    // destroy the raw handle.
    EXPECT_FALSE(menu.DestroyMenu());
    EXPECT_TRUE(::IsMenu(hMenu));
    EXPECT_TRUE(::DestroyMenu(hMenu));
}

}  // namespace
