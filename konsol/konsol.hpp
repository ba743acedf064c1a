// The console both programs talk through: one output stream, one input
// stream tied to it, the whole-number read and write of their dialogues, and
// the pause that ends a run.
#pragma once

#include "konsol/bilangan_bulat.hpp"
#include "konsol/jeda.hpp"
#include "konsol/karakter.hpp"
#include "konsol/keluaran.hpp"
#include "konsol/masukan.hpp"
#include "konsol/platform.hpp"
#include "konsol/tombol.hpp"
