// The runner's resource ids, shared by the resource script and the code.
#pragma once

#define IDD_INFO 100
#define IDS_INFO_MENU 101
#define IDD_RUNNER 102
#define IDD_QUEUE 110
#define IDI_RUNNER 128

#define IDC_RUN_BATCH 1000
#define IDC_OPTION 1001
#define IDC_RESULT 1002
#define IDC_CALL 1003
#define IDC_REMOVE_TOOL 1004
#define IDC_RUN_LIST 1006
#define IDC_WAITING 1007
#define IDC_QUEUE 1020

// The Queue dialog's controls.
#define IDC_QUEUE_LIST 1021
#define IDC_QUEUE_COUNT 1022
#define IDC_QUEUE_REMOVE 1023
#define IDC_QUEUE_TOP 1024
#define IDC_QUEUE_UP 1025
#define IDC_QUEUE_DOWN 1026
#define IDC_QUEUE_REQUEUE 1027

// A system-menu command: the system keeps the low four bits for itself.
#define ID_SYS_INFO 0x0010

#define ID_RUN_TIMER 1
