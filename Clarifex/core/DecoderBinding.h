#pragma once

#include "Clarifex/core/DecoderClass.h"
#include "Outside/ComDecoders/DecoderInterfaces.h"
#include "Platform/Com/ComActivator.h"
#include "Platform/Com/ComObject.h"
#include "Platform/Modules.h"

#include <optional>

namespace qarn::clarifex {

class Messages;

// The recording's decoder object: created through the activator, else from
// the fixed class table's server found by the codec folder search, whose
// module and class factory are then kept until FreeCodec.
class DecoderBinding {
public:
    DecoderBinding(com::ComActivator& activator, Messages& messages) : m_activator(activator), m_messages(messages)
    {
    }
    DecoderBinding(const DecoderBinding&) = delete;
    DecoderBinding& operator=(const DecoderBinding&) = delete;
    ~DecoderBinding() { Release(); }

    // 0 when made; 1 when no server is known for the class (no decoder, no
    // message); a failure (negative) otherwise.
    com::HRESULT Create(const DecoderChoice& choice);

    decoders::IDecoder* Get() const { return m_decoder.Get(); }
    bool FromTable() const { return m_module.has_value(); }
    // Releases the object, then the table's server.
    void Release();

private:
    com::HRESULT LoadFromTable(const std::string& path, const DecoderChoice& choice);
    void FreeCodec();

    com::ComActivator& m_activator;
    Messages& m_messages;
    com::ComPtr<decoders::IDecoder> m_decoder;
    std::optional<platform::Module> m_module;
    com::ComPtr<com::IClassFactory> m_factory;
};

} // namespace qarn::clarifex
