/*
 * Forwards the engine's calls to a COM video processor and reduces each outcome to 1 or 0.
 * createInstance has to succeed first: it fills m_server, which the other methods pass to Guarded,
 * and with no server they answer 0 without making a call. Parameter blocks go over by reference to
 * the caller's own structures.
 */
#include "Trovix/engine/VindexSearchManager.h"

#include "Platform/Com/ComActivator.h"

namespace qarn::trovix {

namespace {

// A call into the server: 1 when it exists and answers success; a failure
// code or anything thrown gives 0.
template <typename Call>
int Guarded(const com::ComPtr<iVideoProcessor>& server, Call call)
{
    if (!server)
        return 0;
    // Nothing thrown by the call leaves this function, so callers need only test the result, but
    // they cannot tell an exception from a failure code or an absent server.
    try {
        return com::Succeeded(call(*server.Get())) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

} // namespace

int CVideoProcessorClient::createInstance()
{
    const uint32_t context = com::CLSCTX_INPROC_SERVER | com::CLSCTX_INPROC_HANDLER | com::CLSCTX_LOCAL_SERVER;
    // A success code alone is not enough: the pointer must also be set, or the result is 0.
    return com::Succeeded(m_activator.CoCreateInstance(kVideoProcessorClass, nullptr, context, iVideoProcessor::kIid,
                                                       m_server.Out())) &&
                   m_server
               ? 1
               : 0;
}

int CVideoProcessorClient::connect(int32_t id, ConnectBlock& block, const std::u16string& widePath)
{
    return Guarded(m_server, [&](iVideoProcessor& s) { return s.connect(id, com::ByReference(&block), widePath.c_str()); });
}

int CVideoProcessorClient::setMotionParameters(MotionParametersBlock& block)
{
    return Guarded(m_server, [&](iVideoProcessor& s) { return s.setMotionParameters(com::ByReference(&block)); });
}

int CVideoProcessorClient::setVideoParameters(VideoParametersBlock& block)
{
    return Guarded(m_server, [&](iVideoProcessor& s) { return s.setVideoParameters(com::ByReference(&block)); });
}

// The result tells only whether the call succeeded; what the server says about the picture comes
// back in `answer`, which stays untouched when there is no server.
int CVideoProcessorClient::processFrame(PictureBlock& picture, FrameTimeBlock* time, int32_t& answer)
{
    return Guarded(m_server, [&](iVideoProcessor& s) {
        return s.processFrame(com::ByReference(&picture), com::ByReference(time), &answer);
    });
}

int CVideoProcessorClient::endProcessing()
{
    return Guarded(m_server, [](iVideoProcessor& s) { return s.endProcessing(); });
}

// m_server is kept, so later calls still reach the same object.
int CVideoProcessorClient::disconnect()
{
    return Guarded(m_server, [](iVideoProcessor& s) { return s.disconnect(); });
}

int CVideoProcessorClient::setSearchParameters(SearchParametersBlock& block)
{
    return Guarded(m_server, [&](iVideoProcessor& s) { return s.setSearchParameters(com::ByReference(&block)); });
}

int CVideoProcessorClient::getResultCount(int32_t& count)
{
    return Guarded(m_server, [&](iVideoProcessor& s) { return s.getResultCount(&count); });
}

int CVideoProcessorClient::setColourFormat(int32_t format)
{
    return Guarded(m_server, [&](iVideoProcessor& s) { return s.setColourFormat(format); });
}

} // namespace qarn::trovix
