// Entry of the crm snap-in package.
extern "C" __attribute__((visibility("default"))) void *GetSnapinFactory()
{
    return nullptr;
}
