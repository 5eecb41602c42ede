// Between the shared table of noted temporaries and the platform's handler.
#pragma once

namespace shell {

// Calls remove for every temporary noted now; safe inside a signal handler
// when remove is.
void RemoveNotedTemporaries(void (*remove)(const char* path));

// Calls remove_tree for the noted temporary folder, if one is noted.
void RemoveNotedFolder(void (*remove_tree)(const char* path));

}  // namespace shell
