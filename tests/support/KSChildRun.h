// Runs a piece of a test in a child process of its own (POSIX builds), after a preparation made
// there (such as dropping privileges), and hands back what the piece returned. The child is a fork
// of the test: it has the test's state, and what it changes of its own process stays there.
#pragma once

#include <functional>
#include <string>

struct KSChildRun {
    bool ran = false;      // the child was prepared, ran the piece and ended normally
    std::string output;    // what the piece returned
    std::string failure;   // why it did not run, when it did not
};

// `prepare` answers an empty text when the child may run the piece, else why not.
KSChildRun RunInChild(const std::function<std::string()>& prepare, const std::function<std::string()>& piece);
