// Entry of the vat snap-in package.
extern "C" __attribute__((visibility("default"))) void *GetSnapinFactory()
{
    return nullptr;
}
