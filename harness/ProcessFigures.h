#pragma once
// What the benchmarks and the soak read about their own process: processor
// time, resident memory and the time since the process started.

#include <QtGlobal>

// User and system time of every thread of this process, in seconds.
double ProcessCpuSeconds();

// VmRSS from /proc/self/status in kB; -1 when it cannot be read.
qint64 ResidentKb();

// Bytes that the C library's allocator has handed out and not had back, in
// kB: when the resident size grows and this does not, the growth is the
// allocator's, not a leak.
qint64 HeapInUseKb();

// Seconds from the kernel's start of this process (field 22 of
// /proc/self/stat) to now, on the boot-time clock; -1 when unreadable.
double SecondsSinceProcessStart();
