#pragma once

// What a program's --help says that differs from one target to another:
// how a port and a drive are named there, who may open a port, examples in
// that system's own forms, and how that system's users ask for the help.
// One definition per target that has a command line
// (target_texts_<target>.cpp); the rest of the help is program_texts'.
struct TargetTexts {
    const char* settings;     // COM1 .. COM4, under "Settings (environment):"
    const char* drive;        // DRIVE_D, for the loader
    const char* listArgument; // what --list shows, under "Arguments:"
    const char* access;       // the paragraph on who may open a port
    const char* keyboard;     // where keys are typed: "terminal", "console"
    // Examples, formats with the program's name for each %s (twice).
    const char* menuExample;
    const char* loaderExample;
    // The closing pointer to more, a format with the manual page's name.
    const char* seeAlso;
    // An argument that asks for the help as --help does, by the system's
    // own convention ("/?"); 0 for none.
    const char* helpConvention;
};

const TargetTexts& targetTexts();
