/*
 * Opens one OpenAL device and context for the process and shares it by counted references.
 * g_output is only a weak reference, so the device closes when its last user lets go, and the next
 * Open makes a new one. Listing and opening a new device run on a detached thread that shares an
 * OpenJob with the caller, who waits for the timeout at most. When that passes, the job is marked
 * abandoned, the thread closes its late result itself, and g_openingStuck turns away new openings
 * until then.
 */
#include "sound/OpenAlOutput.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace sound
{
namespace
{
std::mutex g_outputMutex;
std::weak_ptr<COpenAlOutput> g_output;
// Set while a helper thread is still opening a device that did not answer.
bool g_openingStuck = false;

// Both sides hold it through a shared_ptr, so it outlives whichever leaves first. finished and
// abandoned are read and set under its mutex, so just one side ends up with the output.
struct OpenJob
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    std::unique_ptr<COpenAlOutput> output;
    std::vector<std::string> devices;
    std::string error;
};

std::vector<std::string> ListDevices()
{
    std::vector<std::string> devices{std::string()};
    const ALCchar* list = nullptr;
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT"))
        list = alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER);
    else
        list = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    // The list is a run of NUL-terminated names ended by an empty one.
    while (list && *list)
    {
        std::string name(list);
        // A name of 5 bytes moves the pointer by 6, past its NUL.
        list += name.size() + 1;
        devices.push_back(std::move(name));
    }
    return devices;
}

std::unique_ptr<COpenAlOutput> OpenFirst(const std::vector<std::string>& devices, std::string& error)
{
    for (const std::string& name : devices)
    {
        ALCdevice* device = alcOpenDevice(name.empty() ? nullptr : name.c_str());
        if (!device)
            continue;
        ALCcontext* context = alcCreateContext(device, nullptr);
        if (!context)
        {
            alcCloseDevice(device);
            error = "the sound device refused to make a context";
            return nullptr;
        }
        if (!alcMakeContextCurrent(context))
        {
            alcDestroyContext(context);
            alcCloseDevice(device);
            error = "the sound context cannot be made current";
            return nullptr;
        }
        return std::make_unique<COpenAlOutput>(device, context);
    }
    error = "no sound output device could be opened";
    return nullptr;
}
} // namespace

// The context must be current already, as the extension query at the end asks the current one. The
// attributes come as pairs of key and value ended by a key of 0; a value that is not reported
// stays 0.
COpenAlOutput::COpenAlOutput(ALCdevice* device, ALCcontext* context) : m_device(device), m_context(context)
{
    ALCint attributeCount = 0;
    alcGetIntegerv(device, ALC_ATTRIBUTES_SIZE, 1, &attributeCount);
    if (attributeCount > 0 && attributeCount < 256)
    {
        std::vector<ALCint> attributes(static_cast<std::size_t>(attributeCount), 0);
        alcGetIntegerv(device, ALC_ALL_ATTRIBUTES, attributeCount, attributes.data());
        for (std::size_t i = 0; i + 1 < attributes.size() && attributes[i] != 0; i += 2)
        {
            if (attributes[i] == ALC_FREQUENCY)
                m_frequency = attributes[i + 1];
            else if (attributes[i] == ALC_MONO_SOURCES)
                m_monoSources = attributes[i + 1];
            else if (attributes[i] == ALC_STEREO_SOURCES)
                m_stereoSources = attributes[i + 1];
        }
    }
    m_spatializeStereo = alIsExtensionPresent("AL_SOFT_source_spatialize") == AL_TRUE;
}

// A context must not be current when it is destroyed, and a device closes only once its contexts
// are gone, which fixes this order.
COpenAlOutput::~COpenAlOutput()
{
    if (alcGetCurrentContext() == m_context)
        alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_context);
    alcCloseDevice(m_device);
}

std::shared_ptr<COpenAlOutput> COpenAlOutput::Current()
{
    std::lock_guard lock(g_outputMutex);
    return g_output.lock();
}

std::shared_ptr<COpenAlOutput> COpenAlOutput::Open(std::chrono::milliseconds timeout,
                                                   std::vector<std::string>* devices, std::string* error)
{
    // Held through the whole wait, so another Open or Current blocks until this one is decided.
    std::lock_guard lock(g_outputMutex);
    if (auto current = g_output.lock())
    {
        if (devices)
            *devices = ListDevices();
        return current;
    }
    if (g_openingStuck)
    {
        if (error)
            *error = "the sound server still does not answer";
        return nullptr;
    }

    auto job = std::make_shared<OpenJob>();
    std::thread(
        [job]
        {
            std::vector<std::string> found = ListDevices();
            std::string why;
            std::unique_ptr<COpenAlOutput> output = OpenFirst(found, why);
            bool late = false;
            {
                std::lock_guard jobLock(job->mutex);
                job->devices = std::move(found);
                job->error = std::move(why);
                if (job->abandoned)
                    late = true;
                else
                    job->output = std::move(output);
                job->finished = true;
            }
            job->done.notify_all();
            if (late)
            {
                // The late device closes before new openings are allowed. The job's mutex is free
                // again by now: Open takes g_outputMutex before the job's, so holding them here in
                // the opposite order could deadlock.
                output.reset();
                std::lock_guard outputLock(g_outputMutex);
                g_openingStuck = false;
            }
        })
        .detach();

    std::unique_lock jobLock(job->mutex);
    if (!job->done.wait_for(jobLock, timeout, [&] { return job->finished; }))
    {
        // The test above and this mark happen under one lock, so a helper that finishes right at
        // the timeout is either seen as finished or sees that it was abandoned.
        job->abandoned = true;
        g_openingStuck = true;
        if (error)
            *error = "the sound server does not answer";
        return nullptr;
    }
    if (devices)
        *devices = job->devices;
    if (!job->output)
    {
        if (error)
            *error = job->error;
        return nullptr;
    }
    std::shared_ptr<COpenAlOutput> output(std::move(job->output));
    g_output = output;
    return output;
}
} // namespace sound
