#pragma once
// Writes the installation path into a settings file delivered with the placeholder "{%path%}".

#include <string>

namespace inipathset {

// The file's text with every "{%path%}" (exact case) replaced by Path, every line ending in
// carriage return and line feed. Lines end at CR LF, LF or a lone CR, as the file was written on
// either system; the last line gets its line end.
std::string RewriteText(const std::string &Text, const std::string &Path);

// Rewrites File in place. A missing file is no error: nothing happens. False with Error set when
// the file cannot be read or written; the file is then as it was (the new text replaces it
// through a temporary file beside it).
bool RewriteFile(const std::string &File, const std::string &Path, std::string &Error);

} // namespace inipathset
