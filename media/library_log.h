// What the libraries may write on the program's standard error.
#pragma once

namespace media {

// Nothing: their complaints about a file read are not the program's output.
void QuietLibraries();
// Their errors only: an encoder's statistics are not the program's output.
void LibraryErrorsOnly();

}  // namespace media
