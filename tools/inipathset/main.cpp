#include <cstdio>
#include <string>

#include "PathSetter.h"

int main(int argc, char *argv[])
{
    // A missing argument counts as empty; with no file named nothing happens.
    const std::string path = argc > 1 ? argv[1] : "";
    const std::string file = argc > 2 ? argv[2] : "";
    std::string error;
    if (!inipathset::RewriteFile(file, path, error)) {
        std::fprintf(stderr, "inipathset: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
