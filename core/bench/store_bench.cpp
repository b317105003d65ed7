// Start-up cost of the shell with a large order list: reading, binding and
// writing back "taller_ordenes" once, as every start of the program does.

#include <benchmark/benchmark.h>

#include <string>

#include "app/app.h"
#include "../tests/fakes.h"

namespace {

std::string ordenesGeneradas(int n) {
  std::string t = "[";
  for (int i = 0; i < n; ++i) {
    if (i) t += ',';
    t += R"({"id":)" + std::to_string(1765000000000 + i) + R"(,"nro":"T-)" + std::to_string(i + 1) +
         R"(","ts":1765000000000,"estado":"reparacion","cliente":{"nombre":"Cliente )" + std::to_string(i) +
         R"(","tel":"0414123)" + std::to_string(i % 10000) +
         R"("},"equipo":{"tipo":"telefono","marca":"Samsung","modelo":"A54","serial":"3567","km":"","clave":"1234","falla":"Pantalla rota"},"promesa":null,"mo":[{"id":1.25,"desc":"Cambio de pantalla","modo":"fijo","horas":0,"precio":15}],"rep":[{"id":2.5,"name":"Pantalla","costo":22,"margen":40,"precio":30.8,"qty":1}],"abonos":[{"monto":10.81,"metodo":"pm","ts":1765000000000,"curBs":true,"bcv":92.47}],"notas":"","fotos":[]})";
  }
  return t + "]";
}

// The text is generated once, before timing starts. Every pass then builds a new backend holding a
// copy of it, so each start meets the same unprocessed list.
void BM_ArranqueConOrdenes(benchmark::State& state) {
  const std::string ordenes = ordenesGeneradas(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    vora::test::MemoriaBackend mem;
    vora::test::PlataformaFalsa pf;
    mem.datos["taller_ordenes"] = ordenes;
    vora::App app(mem, pf);
    benchmark::DoNotOptimize(app.ordenes.valor().Size());
  }
  // Counts the stored text once per pass, whatever the start writes back.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ordenes.size()));
}
BENCHMARK(BM_ArranqueConOrdenes)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
