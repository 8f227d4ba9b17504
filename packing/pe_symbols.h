// The COFF symbol table of an executable: debug information after the sections, found through a
// file offset in the PE file header. Rewriting the resources of a copy (Wine's EndUpdateResource)
// moves it without updating that offset, and tools such as objdump then refuse the file.
#pragma once
#include <cstddef>
#include <vector>

#include "framework/types.h"

struct CoffSymbols {
    size_t pointerField = 0;  // where the file header keeps the table's offset
    size_t offset = 0;        // 0: the file has no symbol table
    size_t size = 0;          // symbols and string table together
};

// Reads the PE file header; false when exe is no PE file or its table does not lie inside it.
bool FindCoffSymbols(const std::vector<BYTE>& exe, CoffSymbols& out);

// Points copy's header at the original's symbol table where the rewrite left it: at its old
// offset or moved by as much as the file grew or shrank. When it is at neither, the copy says it
// has no symbol table. False when copy is no PE file.
bool RepairCoffSymbols(const std::vector<BYTE>& original, std::vector<BYTE>& copy);
