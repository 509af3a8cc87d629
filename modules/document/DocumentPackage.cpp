// Entry of the document snap-in package.
extern "C" __attribute__((visibility("default"))) void *GetSnapinFactory()
{
    return nullptr;
}
