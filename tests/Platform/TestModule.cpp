// Loaded by the Modules tests; exports two C functions.
extern "C" __attribute__((visibility("default"))) int QarnTestModuleAnswer()
{
    return 42;
}

extern "C" __attribute__((visibility("default"))) const void* QarnTestModuleAddress()
{
    return reinterpret_cast<const void*>(&QarnTestModuleAnswer);
}
