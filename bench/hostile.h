// Files made to cost a decoder far more than their size suggests, generated here, each decoded on
// every core, on one thread, and on every core with the process pinned to one core: wall and CPU
// time against the one-thread decode's, and the same pixels from all three.
#pragma once

// Prints the table; returns the rows that miss the bound of every-core work against one thread's.
int PrintHostileTable();
