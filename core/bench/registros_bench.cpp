// Reading and writing the order list, and every order's balance, on generated data.

#include <benchmark/benchmark.h>

#include "app/app.h"
#include "domain/dinero.h"
#include "generador.h"
#include "../tests/fakes.h"

namespace {

using vora::Ordenes;

// Both texts are built on the first call and kept for the whole run. Callers fetch theirs before
// the timed loop, so generation isn't measured. The sets differ in shape: 10,000 orders without
// photos, or 400 with one each.
const std::string& texto(bool conFoto) {
  static const std::string sin = vora::bench::ordenesGeneradas(10000, false);
  static const std::string con = vora::bench::ordenesGeneradas(400, true);
  return conFoto ? con : sin;
}

void BM_LeerOrdenes(benchmark::State& state) {
  const std::string& t = texto(state.range(0));
  // The parsed list is a temporary, so each pass also pays for freeing it.
  for (auto _ : state) benchmark::DoNotOptimize(vora::json::deTexto<Ordenes>(t)->size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
}
BENCHMARK(BM_LeerOrdenes)->Arg(0)->Arg(1)->ArgName("fotos")->Unit(benchmark::kMillisecond);

void BM_EscribirOrdenes(benchmark::State& state) {
  const std::string& t = texto(state.range(0));
  // Parsed once outside the loop, leaving only the writing to be timed.
  const Ordenes ordenes = *vora::json::deTexto<Ordenes>(t);
  for (auto _ : state) benchmark::DoNotOptimize(vora::json::aTexto(ordenes).size());
  // Throughput counts the source text's length, the same base as the reading benchmark.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
}
BENCHMARK(BM_EscribirOrdenes)->Arg(0)->Arg(1)->ArgName("fotos")->Unit(benchmark::kMillisecond);

void BM_SaldoDeCadaOrden(benchmark::State& state) {
  const Ordenes ordenes = *vora::json::deTexto<Ordenes>(texto(false));
  for (auto _ : state) {
    double total = 0;
    for (const auto& o : ordenes) total += vora::saldo(o);
    // Using the sum keeps the compiler from dropping the loop.
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_SaldoDeCadaOrden)->Unit(benchmark::kMicrosecond);

// A start of the program: the shell reads and binds every key.
void BM_ArranqueConOrdenes(benchmark::State& state) {
  const std::string& t = texto(false);
  // Each pass gets a fresh backend, so nothing written by an earlier start is seen. The app is
  // declared last and therefore destroyed first, while the backend and platform it was given still
  // exist. Copying the text into the backend is part of the measured time.
  for (auto _ : state) {
    vora::test::MemoriaBackend mem;
    vora::test::PlataformaFalsa pf;
    mem.datos["taller_ordenes"] = t;
    vora::App app(mem, pf);
    benchmark::DoNotOptimize(app.ordenes.valor().size());
  }
}
BENCHMARK(BM_ArranqueConOrdenes)->Unit(benchmark::kMillisecond);

}  // namespace
