// Entry of the partner snap-in package.
extern "C" __attribute__((visibility("default"))) void *GetSnapinFactory()
{
    return nullptr;
}
