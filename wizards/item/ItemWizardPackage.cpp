// Entry of the item wizard package.
extern "C" __attribute__((visibility("default"))) void *GetWizard()
{
    return nullptr;
}
