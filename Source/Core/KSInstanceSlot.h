// Holds one single instance of the plug-in: created at start-up, destroyed at shutdown, reached
// from any host thread.
#pragma once

#include <atomic>
#include <stdexcept>

template <class T>
class KSInstanceSlot {
public:
    void Create(T* instance) { delete mInstance.exchange(instance); }
    void Destroy() { delete mInstance.exchange(nullptr); }
    bool Exists() const { return mInstance.load() != nullptr; }
    T& Get(const char* missingText) const
    {
        T* instance = mInstance.load();
        if (!instance)
            throw std::runtime_error(missingText);
        return *instance;
    }

private:
    std::atomic<T*> mInstance{nullptr};
};
