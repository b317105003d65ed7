// The first-run setup: the business line, its name, the hourly rate, the parts
// margin and how to start. core reads the fields and writes the answers.

import { useMemo, useState } from 'preact/hooks';
import { send, ver, type VistaShell } from '../core';
import { reiniciar } from '../platform/backup';
import { BrandMark } from './Icon';
import { AvisoMonto, Card, inp, TemaFlotante } from './widgets';
import './bienvenida.css';

export function Bienvenida({ vista }: { vista: VistaShell }) {
  const inicial = useMemo(() => ver('app/bienvenida/vista', {}).inicial, []);
  const [rubro, setRubro] = useState('');
  const [nombre, setNombre] = useState(inicial.nombre);
  const [tarifa, setTarifa] = useState(inicial.tarifa);
  const [margen, setMargen] = useState(inicial.margen);
  const [conEjemplo, setConEjemplo] = useState(false);
  const form = { rubro, nombre, tarifa, margen, conEjemplo };
  const v = ver('app/bienvenida/vista', form);

  const empezar = () => {
    const r = send('app/bienvenida/empezar', form);
    if ('ok' in r && r.ok.recargar) void reiniciar();
  };

  return (
    <div data-screen="bienvenida">
      {/* Outside the animated column: a transformed parent would carry it along. */}
      <TemaFlotante theme={vista.theme} onToggle={() => send('app/tema', {})} />
      <div class="bienvenida fadeUp">
        <div class="bienvenida-marca">
          <BrandMark size={30} color="#0B1018" />
        </div>
        <h1 class="bienvenida-titulo">¡Bienvenido! Ajustemos VORA a tu negocio</h1>
        <p class="bienvenida-sub">2 minutos y arrancas. Todo se puede cambiar después en Administrador.</p>
        <Card class="bienvenida-card">
          <div class="pregunta">1 · ¿Qué tipo de negocio tienes?</div>
          <div class="opciones tres">
            {v.rubros.map((r) => (
              <button
                key={r.key}
                class={'opcion' + (r.key === rubro ? ' elegida' : '')}
                aria-pressed={r.key === rubro}
                data-rubro={r.key}
                onClick={() => setRubro(r.key)}
              >
                <span class="opcion-emoji">{r.emoji}</span>
                <span class="opcion-label">{r.label}</span>
              </button>
            ))}
          </div>
          {v.equipos && <div class="nota-equipos">{v.equipos}</div>}

          <label class="pregunta" for="bv-nombre">
            2 · Nombre de tu negocio
          </label>
          <input
            id="bv-nombre"
            class={inp}
            value={nombre}
            placeholder={v.placeholder}
            onInput={(e) => setNombre(e.currentTarget.value)}
          />

          <div class="dos-columnas">
            <div>
              <label class="pregunta" for="bv-tarifa">
                3 · Tu hora de trabajo ($)
              </label>
              <input
                id="bv-tarifa"
                class={inp}
                inputMode="decimal"
                value={tarifa}
                onInput={(e) => setTarifa(e.currentTarget.value)}
              />
              <AvisoMonto texto={tarifa} conComa={true} />
            </div>
            <div>
              <label class="pregunta" for="bv-margen">
                4 · Ganancia en repuestos (%)
              </label>
              <input
                id="bv-margen"
                class={inp}
                inputMode="decimal"
                value={margen}
                onInput={(e) => setMargen(e.currentTarget.value)}
              />
              <AvisoMonto texto={margen} conComa={true} moneda="" />
            </div>
          </div>
          <div class="pista">{v.pista}</div>

          <div class="pregunta pregunta-inicio">¿Cómo quieres empezar?</div>
          <div class="opciones dos">
            <button
              class={'opcion inicio' + (!conEjemplo ? ' elegida' : '')}
              aria-pressed={!conEjemplo}
              data-inicio="vacio"
              onClick={() => setConEjemplo(false)}
            >
              <span class="opcion-titulo">🧹 Vacío, con mis datos</span>
              <span class="opcion-texto">Empiezas limpio y cargas tus órdenes reales.</span>
            </button>
            <button
              class={'opcion inicio' + (conEjemplo ? ' elegida' : '')}
              aria-pressed={conEjemplo}
              data-inicio="ejemplo"
              onClick={() => setConEjemplo(true)}
            >
              <span class="opcion-titulo">🧪 Con datos de ejemplo</span>
              <span class="opcion-texto">Explora con órdenes de prueba. Las borras después en Administrador.</span>
            </button>
          </div>

          <button class="boton-primario empezar" disabled={!v.puedeEmpezar} onClick={empezar}>
            Empezar a trabajar →
          </button>
        </Card>
      </div>
    </div>
  );
}
