#pragma once

#include "Codecs/NorvatCodec/NorvatCodec.h"
#include "Platform/Com/ComTypes.h"

#include <optional>
#include <span>

namespace qarn::decoders {

// Every class this server makes: the video classes NorvatCodec decodes and
// the stand-in classes the program creates in place of some of them.
std::span<const com::Guid> ServedClasses();
bool IsServedClass(const com::Guid& clsid);

// The classes written into the program folder's registrations (all served
// classes but the one the program finds only through its fixed server table).
bool IsRegisteredClass(const com::Guid& clsid);

// The compression NorvatCodec decodes a class as; empty for a class it
// does not know.
std::optional<NorvatCodecGuid> NorvatCompressionOf(const com::Guid& clsid);

} // namespace qarn::decoders
