// Stands in for the database update package in the updater's tests: Execute leaves a line in the
// file named by TORVANE_UPDTEST_MARKER, so a test can tell that it ran and how often.
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) void Execute()
{
    const char *path = std::getenv("TORVANE_UPDTEST_MARKER");
    if (!path)
        return;
    if (FILE *f = std::fopen(path, "a")) {
        std::fputs("executed\n", f);
        std::fclose(f);
    }
}
