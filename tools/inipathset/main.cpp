#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "inipathset <installation path> <settings file>\n");
        return 1;
    }
    return 0;
}
