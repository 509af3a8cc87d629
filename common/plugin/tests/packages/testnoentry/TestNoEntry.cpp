// A shared library without a package entry: the console must refuse it.

extern "C" __attribute__((visibility("default"))) int NotAPackage()
{
    return 42;
}
