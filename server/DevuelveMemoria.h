#pragma once

namespace velantro {

// A big answer's memory goes back to the system, so the server does not keep the peak of its biggest
// answer: a second after the last big answer, so that when big answers follow one another (a report read
// in pages) each does not fault in again the memory the one before gave back.
void DevuelveMemoria();

// Once at start: allocations of a megabyte and more (answers, bodies) get pages of their own, which
// go back to the system the moment they are freed. glibc otherwise raises that mark after each big
// free, and then the memory of many big answers at once stayed in its heaps long after. Each thread's
// heap keeps up to a megabyte of freed memory for the next answer instead of faulting it in anew.
void PreparaDevolucionMemoria();

// The watchdog's round: gives the memory back once the last big answer is a second old.
void DevuelveMemoriaPendiente();

} // namespace velantro
