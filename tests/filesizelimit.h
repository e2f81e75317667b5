#pragma once
// A full disk for this process: files may grow to a given size only, and the
// signal that would end the process is ignored, so writes past it fail.

#include <QtGlobal>
#include <csignal>
#include <sys/resource.h>

// Files of this process and the programs it starts may grow to `bytes` only;
// for a child about to start its program, where nothing is restored.
inline bool limitFileSizes(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// Files of this process may grow to `bytes` only while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (!limitFileSizes(bytes))
            qFatal("cannot limit file sizes");
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};
