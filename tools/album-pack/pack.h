// album-pack's whole run, callable in-process by tests.
#pragma once
#include <ostream>
#include <string>
#include <vector>

// Runs over the arguments (UTF-8, without the program's name); usage goes to out, messages to
// err, and, when err is a terminal, a line that counts the pictures as they are checked. Returns
// the exit status: 0 written, 2 input refused (nothing written), 1 writing failed.
int RunAlbumPack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 bool bErrIsTerminal = false);
