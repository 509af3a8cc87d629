// Entry of the salesbook wizard package.
extern "C" __attribute__((visibility("default"))) void *GetWizard()
{
    return nullptr;
}
