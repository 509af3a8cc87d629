// Entry of the restock wizard package.
extern "C" __attribute__((visibility("default"))) void *GetWizard()
{
    return nullptr;
}
