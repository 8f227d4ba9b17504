// Ids of the album maker's resources and controls.
#pragma once

#define IDD_ALBUM_MAKER        100   // the main window
#define IDI_MAKER              101
#define IDR_VIEWER             102   // RCDATA: the clean viewer every album is written from
#define IDS_APP_TITLE          57344 // the caption of every message box

// Controls of IDD_ALBUM_MAKER, in Tab order
#define IDC_PICTURES_LABEL     1000
#define IDC_PICTURE_LIST       1001
#define IDC_ADD                1002
#define IDC_ADD_FOLDER         1003
#define IDC_OPEN_ALBUM         1004
#define IDC_UP                 1005
#define IDC_DOWN               1006
#define IDC_REMOVE             1007
#define IDC_SORT_NAME          1008
#define IDC_SORT_DATE          1009
#define IDC_TURN_LEFT          1010
#define IDC_TURN_RIGHT         1011
#define IDC_SETTINGS_GROUP     1020
#define IDC_CAPTION            1021
#define IDC_MENU_BAR           1022
#define IDC_FRAME              1023
#define IDC_TOPMOST            1024
#define IDC_COMMENT_AT_START   1025
#define IDC_ADVANCE            1026
#define IDC_CLICK_MODE         1027
#define IDC_WRAP_MODE          1028
#define IDC_FIT                1029
#define IDC_NAMES_FILES        1030
#define IDC_NAMES_TITLE        1031
#define IDC_TITLE              1032
#define IDC_COMMENT_TITLE      1033
#define IDC_COMMENT            1034
#define IDC_PROGRESS           1040
#define IDC_STOP               1041
#define IDC_PREVIEW            1042
// 作成 is IDOK (Enter), 閉じる IDCANCEL (Esc)
