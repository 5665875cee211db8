// Resource and control identifiers, shared by the .rc files and the code.
#pragma once

// Dialog templates
#define IDD_ABOUTBOX 100
#define IDD_RENAME_DIALOG 102

// Icon and cursor
#define IDR_MAINFRAME 128
#define IDC_LINK_HAND 107

// System-menu commands: the About item, undoing the last run, and the
// switch that keeps the files of one shot together (both also in the file
// list's context menu)
#define IDM_ABOUTBOX 0x0010
#define IDM_UNDO 0x0020
#define IDM_SHOTS_TOGETHER 0x0030

// Main dialog controls
#define IDC_RENAME_ALL 1000
#define IDC_NUM_FIX 1001
#define IDC_NUMBERING 1002
#define IDC_DIGITS 1003
#define IDC_PREFIX 1004
#define IDC_PRE_STR 1005
#define IDC_NUM_ONLY 1006
#define IDC_SUFFIX 1007
#define IDC_SUF_STR 1008
#define IDC_EXTENT 1009
#define IDC_EXT_FROM 1010
#define IDC_EXT_TO 1011
#define IDC_SUB_STR 1012
#define IDC_DIR 1013
#define IDC_BROWSE 1014
#define IDC_SUB_FROM 1015
#define IDC_SUB_TO 1016
#define IDC_STATUS 1017
#define IDC_NUM_START 1018
#define IDC_FILES 1019

// About box controls
#define IDC_APP_NAME 1023
#define IDC_VERSION 1050
#define IDC_SUPPORT_URL 1051
#define IDC_SUPPORT_MAIL 1052
