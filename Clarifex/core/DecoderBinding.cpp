/*
 * Makes the decoder object for a recording and keeps alive what it depends on. Create asks the
 * activator first and falls back to the class table, where the server's module is loaded and its
 * class factory asked for the object. Each Create first releases what the previous one made.
 */
#include "Clarifex/core/DecoderBinding.h"

#include "Clarifex/core/CodecFolder.h"
#include "Clarifex/core/Messages.h"

namespace qarn::clarifex {

com::HRESULT DecoderBinding::Create(const DecoderChoice& choice)
{
    Release();
    if (com::Succeeded(m_activator.CoCreateInstance(choice.clsid, nullptr, com::CLSCTX_INPROC_SERVER, choice.iid,
                                                    m_decoder.Out())) &&
        m_decoder)
        return com::S_OK;
    const std::string server = TableServerFor(choice.clsid);
    const std::string path = server.empty() ? std::string() : FindCodecFolder(server);
    // S_FALSE is not negative, so DecodingPipeline::Open goes on and opens the recording without
    // pictures.
    if (path.empty())
        return com::S_FALSE;
    return LoadFromTable(path, choice);
}

com::HRESULT DecoderBinding::LoadFromTable(const std::string& path, const DecoderChoice& choice)
{
    auto module = platform::Module::Load(path);
    if (!module) {
        m_messages.PostFixedMessage("hDLL error");
        return com::CO_E_DLLNOTFOUND;
    }
    m_module = std::move(module);
    auto* getClassObject = m_module->Function<com::DllGetClassObjectFn>("DllGetClassObject");
    if (!getClassObject) {
        m_messages.PostFixedMessage("pfnDllGetClassObject error");
        FreeCodec();
        return com::CO_E_ERRORINDLL;
    }
    com::HRESULT hr = getClassObject(&choice.clsid, &com::IID_IClassFactory, m_factory.Out());
    if (!com::Succeeded(hr) || !m_factory) {
        FreeCodec();
        // A success code without a factory is turned into E_FAIL, because the caller tests the
        // sign of the result.
        return com::Succeeded(hr) ? com::E_FAIL : hr;
    }
    hr = m_factory->CreateInstance(nullptr, choice.iid, m_decoder.Out());
    if (!com::Succeeded(hr))
        Release();
    return hr;
}

void DecoderBinding::Release()
{
    // The object goes first, then the factory, then the module: the code that releases the first
    // two lies in the module.
    m_decoder.Reset();
    FreeCodec();
}

void DecoderBinding::FreeCodec()
{
    m_factory.Reset();
    m_module.reset();
}

} // namespace qarn::clarifex
