// Entry of the query wizard package.
extern "C" __attribute__((visibility("default"))) void *GetWizard()
{
    return nullptr;
}
