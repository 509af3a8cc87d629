// Entry of the till wizard package.
extern "C" __attribute__((visibility("default"))) void *GetWizard()
{
    return nullptr;
}
