// 試写 (preview) albums: written to the temporary folder as 試写-PID-TICKS.exe, PID the maker's
// process, and started from there. They are deleted once no longer in use, before each new
// preview and when the maker ends: those of this maker and of makers no longer running. One still
// running cannot be deleted (Windows keeps a running program's file) and waits for the next time.
#pragma once
#include "framework/cstring.h"

// A new preview's path; empty when there is no temporary folder.
CString NewPreviewPath();
// Deletes every preview no longer in use.
void DeleteOldPreviews();
