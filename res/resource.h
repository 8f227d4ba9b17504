// Ids of the viewer's resources and commands. The numbers are fixed: menus, dialogs and the album
// builder address everything by them.
#pragma once

// Dialog templates
#define IDD_ALBUMVIEWER_DIALOG    102   // the main window
#define IDD_ABOUTBOX              100   // res/dialogs.rc
#define IDD_COMMENT               133   // res/dialogs.rc
#define IDD_IMAGE_LIST            134   // res/dialogs.rc
#define IDD_REPLACE_FILE          140   // res/dialogs.rc: replace a file of the person's?

// Menus
#define IDM_CONTEXT               130
#define IDM_MENU_BAR              132
#define IDM_IMAGE_LIST            135   // res/dialogs.rc

// Icons and cursors
#define IDI_MAINFRAME             128
#define IDI_ABOUT                 136
#define IDC_CURSOR_NEXT           106   // 次
#define IDC_CURSOR_PREVIOUS       137   // 前
#define IDC_CURSOR_GRAB           107   // 握: the last page, and moving the window

// Strings
#define IDS_APP_TITLE             57344 // パレトン, the caption of every message box

// The album, written by the album builder
#define IDR_ALBUM_PICTURES        138
#define IDR_ALBUM_SETTINGS        139

// Commands of the context menu and the menu bar
#define IDM_EXIT                  32771
#define IDM_CANCEL_MENU           32772
#define IDM_ABOUT                 32773
#define IDM_RESTORE_THIS          32774
#define IDM_TOP                   32776
#define IDM_NEXT                  32777
#define IDM_RESTORE_ALL           32780
#define IDM_COMMENT               32781
#define IDM_WALLPAPER_CENTRE      32782
#define IDM_WALLPAPER_WHOLE       32783
#define IDM_WALLPAPER_HERE        107
#define IDM_WALLPAPER_HERE_WHOLE  108
#define IDM_WALLPAPER_CENTRE_WHOLE 32795
#define IDM_FIRST_PAGE            32787
#define IDM_LAST_PAGE             32788
#define IDM_STOP_AUTO_ADVANCE     32789
#define IDM_PICTURE_LIST          32791
#define IDM_PREVIOUS              32793
#define IDM_REVERSE               32794
#define IDM_REAL_SIZE             32796   // the picture at its real size, or whole on the screen

// Commands added to the system menu
#define IDM_SYS_ABOUT             16
#define IDM_SYS_CENTRE            32
#define IDM_SYS_COMMENT           48

// Controls and commands of the secondary dialogs (res/dialogs.rc)
#define IDC_COMMENT_TITLE         1006
#define IDC_COMMENT_TEXT          1007
#define IDC_IMAGE_LIST_VIEW       1008
#define IDC_COMMENT_FILE_INFO     1009
#define IDC_REPLACE_ICON          1010
#define IDC_REPLACE_TEXT          1011
#define IDC_REPLACE               1012
#define IDC_LEAVE                 1013
#define IDC_REPLACE_ALL           1014
#define IDC_LEAVE_ALL             1015
#define IDM_LIST_CLOSE            32790
#define IDM_LIST_JUMP             32792
