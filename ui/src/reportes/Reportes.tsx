// The monthly reports over 6 or 12 months: tiles, three charts, where each dollar
// of sales goes, money in by method, what earned most, a health summary, the CSV
// file, and the break-even and goals section. Every figure and chart geometry
// comes from core.

import { useEffect, useState } from 'preact/hooks';
import { send, useVersion, ver } from '../core';
import { guardarArchivo } from '../platform/archivos';
import { Card, H } from '../shell/widgets';
import { Grafico } from './Grafico';
import { Metas } from './Metas';
import './reportes.css';

export function Reportes() {
  useVersion();
  // The finance settings and fixed costs are read when the screen opens.
  useEffect(() => void send('reportes/abrir', {}), []);
  const [meses, setMeses] = useState<6 | 12>(6);
  const [meta, setMeta] = useState('');
  const v = ver('reportes/vista', { meses, meta });

  const descargar = () => {
    const r = send('reportes/csv', { meses });
    // Nothing is said when the file cannot be made.
    if ('ok' in r) void guardarArchivo(r.ok.nombre, r.ok.texto, 'text/csv');
  };

  return (
    <section class="pantalla reportes" data-screen="reportes">
      <div class="reportes-cabecera">
        <H title="Reportes" sub="La salud financiera del taller: flujo de caja, ganancia mensual y tendencias." />
        <div class="periodos">
          {([6, 12] as const).map((n) => (
            <button
              key={n}
              class={'periodo' + (meses === n ? ' activo' : '')}
              aria-pressed={meses === n}
              onClick={() => setMeses(n)}
            >
              {n} meses
            </button>
          ))}
          <button class="periodo" title="Descargar los datos en Excel/CSV" onClick={descargar}>
            ⬇ CSV
          </button>
        </div>
      </div>

      {v.garantias && <p class="reporte-garantias">{v.garantias}</p>}
      {v.tecnicos && <p class="reporte-garantias">{v.tecnicos}</p>}
      <div class="tiles">
        {v.tiles.map((t) => (
          <Card class="tile" key={t.label}>
            <div class="tile-label">{t.label}</div>
            <div class="tile-valor">
              {t.valor}
              {t.cambio && <span class={'tile-cambio ' + (t.cambio.sube ? 'sube' : 'baja')}>{t.cambio.texto}</span>}
            </div>
            <div class="tile-linea">{t.linea}</div>
          </Card>
        ))}
      </div>

      <Card class="reporte-tarjeta">
        <div class="reporte-titulo">
          <span>Flujo de caja</span>
          <span class="leyenda">
            <i class="verde" /> Entró <i class="rojo" /> Salió
          </span>
        </div>
        <p class="reporte-sub">
          Dinero que <b>entró</b> (cobrado) vs. dinero que <b>salió</b> (gastos), por mes.
        </p>
        <Grafico g={v.flujo} />
      </Card>

      <div class="reportes-par">
        <Card class="reporte-tarjeta">
          <div class="reporte-titulo">
            <span>Ganancia mensual</span>
            <span class="leyenda">
              <i class="verde" /> Ganancia neta
            </span>
          </div>
          <p class="reporte-sub">
            Ventas − costo − gastos = <b>ganancia neta</b>, por mes.
          </p>
          <Grafico g={v.neta} />
        </Card>
        <Card class="reporte-tarjeta">
          <div class="reporte-titulo">¿A dónde va cada $ de venta?</div>
          <p class="reporte-sub">{v.destino.sub}</p>
          {v.destino.forma === 'reparto' ? (
            <>
              <div class="reparto" aria-hidden="true">
                <i class="costo" style={{ width: v.destino.pctCosto + '%' }} />
                <i class="gastos" style={{ width: v.destino.pctGastos + '%' }} />
                <i class="neta" style={{ width: v.destino.pctNeta + '%' }} />
              </div>
              <div class="reporte-fila">
                <span>Ventas totales</span>
                <b>{v.destino.ventas}</b>
              </div>
              <div class="reporte-fila">
                <span>
                  <i class="cuadro costo" /> Costo de repuestos
                </span>
                <b>{v.destino.costo}</b>
              </div>
              <div class="reporte-fila">
                <span>
                  <i class="cuadro gastos" /> Gastos del mes
                </span>
                <b>{v.destino.gastos}</b>
              </div>
              <div class="reporte-fila neta-fila">
                <span>{v.destino.netaLabel}</span>
                <b class="monto-pos">{v.destino.neta}</b>
              </div>
            </>
          ) : (
            <p class="reporte-sub">{v.destino.mensaje}</p>
          )}
        </Card>
      </div>

      <div class="reportes-par">
        <Card class="reporte-tarjeta">
          <div class="reporte-titulo">Cobrado por día</div>
          <p class="reporte-sub">Últimos 14 días · pasa el cursor sobre la línea</p>
          <Grafico g={v.diario} />
        </Card>
        <Card class="reporte-tarjeta">
          <div class="reporte-titulo">Recaudación por método</div>
          <p class="reporte-sub">Cómo te pagaron este mes</p>
          {v.metodos.length === 0 ? (
            <p class="reporte-sub">Sin cobros registrados este mes.</p>
          ) : (
            v.metodos.map((m) => (
              <div class="barra-fila" key={m.name}>
                <span class="barra-nombre">
                  <i class="cuadro" style={{ background: m.color }} /> {m.name}
                </span>
                <span class="barra-pista">
                  <i style={{ width: m.largo + '%', background: m.color }} />
                </span>
                <span class="barra-monto">
                  {m.monto} <small>{m.pct}</small>
                </span>
              </div>
            ))
          )}
        </Card>
      </div>

      <div class="reportes-par">
        <Card class="reporte-tarjeta">
          <div class="reporte-titulo">Lo que más deja</div>
          <p class="reporte-sub">Servicios y repuestos con más ingresos este mes</p>
          {v.top.length === 0 ? (
            <p class="reporte-sub">Aún no hay entregas este mes.</p>
          ) : (
            v.top.map((t, i) => (
              <div class="barra-fila" key={i}>
                <span class="barra-nombre texto-registro">{t.name}</span>
                <span class="barra-pista">
                  <i style={{ width: t.largo + '%', background: '#2ED8A3', opacity: t.opacidad }} />
                </span>
                <span class="barra-monto">{t.monto}</span>
              </div>
            ))
          )}
        </Card>
        <Card class="reporte-tarjeta">
          <div class="reporte-titulo">Resumen de salud</div>
          <p class="reporte-sub">Lectura rápida del negocio</p>
          <div class="reporte-fila">
            <span>Margen de ganancia</span>
            <b class={v.salud.margenPositivo ? 'monto-pos' : 'monto-neg'}>{v.salud.margen}</b>
          </div>
          <div class="reporte-fila">
            <span>Gastos vs ventas</span>
            <b>{v.salud.gastosVsVentas}</b>
          </div>
          <div class="reporte-fila">
            <span>Por cobrar (saldos)</span>
            <b class="monto-ambar">{v.salud.porCobrar}</b>
          </div>
          <div class="reporte-fila">
            <span>Meses seguidos en positivo</span>
            <b class="monto-pos">{v.salud.mesesPositivos}</b>
          </div>
          <div class="reporte-fila">
            <span>Reserva sugerida (3 meses gasto)</span>
            <b>{v.salud.reserva}</b>
          </div>
        </Card>
      </div>

      <Metas m={v.metas} meta={meta} onMeta={setMeta} />
    </section>
  );
}
