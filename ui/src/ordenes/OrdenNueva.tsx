// The intake form: who the customer is, what device comes in, what fault is
// reported, its photos and the customer's signature. Returning customers and their devices, the type
// chips, completeness and the phone check come from core.

import { useRef, useState } from 'preact/hooks';
import { prepararEnReposo, ver, type DatosEquipo, type FormIngreso } from '../core';
import { preguntar } from '../platform/dialogs';
import { numeroDelServidor } from '../platform/servidor';
import { Icon } from '../shell/Icon';
import { AvisoRif, Campo, inp, lab, Modal, SignoMas } from '../shell/widgets';
import { FirmaCliente } from './Firma';
import { NOMBRES } from './Firmas';
import { fotosElegidas } from './Fotos';

interface Props {
  onClose: () => void;
  onCrear: (id: number, imprimir: boolean) => void;
}

export function OrdenNueva({ onClose, onCrear }: Props) {
  // Past customers are gathered once, when the form opens.
  const [inicio] = useState(() => ver('ordenes/ingreso/abrir', {}));
  const [f, setF] = useState<FormIngreso>({
    nombre: '',
    tel: '',
    doc: '',
    tipo: inicio.tipo,
    marca: '',
    modelo: '',
    serial: '',
    km: '',
    clave: '',
    falla: '',
    estadoFisico: '',
    accesorios: [],
    accesoriosOtro: '',
    promesa: '',
    foto: '',
    fotos: [],
    fotosGrandes: [],
    firma: '',
  });
  const [firmando, setFirmando] = useState(false);
  const [sugerir, setSugerir] = useState(false);
  const [cliente, setCliente] = useState(-1);
  const [equipo, setEquipo] = useState(-1);
  const archivo = useRef<HTMLInputElement>(null);

  const v = ver('ordenes/ingreso/vista', {
    nombre: f.nombre,
    tipo: f.tipo,
    marca: f.marca,
    modelo: f.modelo,
    falla: f.falla,
    cliente,
    equipo,
  });
  const poner = (cambios: Partial<FormIngreso>) => setF((x) => ({ ...x, ...cambios }));
  const campo = (k: Exclude<keyof FormIngreso, 'accesorios' | 'fotos' | 'fotosGrandes' | 'firma'>) => ({
    value: f[k],
    onInput: (e: { currentTarget: HTMLInputElement | HTMLTextAreaElement }) => poner({ [k]: e.currentTarget.value }),
  });

  const usarEquipo = (i: number, d: DatosEquipo) => {
    setEquipo(i);
    poner({ ...d, km: '' });
  };
  const elegirCliente = (s: (typeof v.sugerencias)[number]) => {
    poner({ nombre: s.nombre, tel: s.tel, doc: s.doc });
    setCliente(s.i);
    setEquipo(-1);
    setSugerir(false);
    if (s.equipos === 1) {
      // The customer's only device is used at once.
      const unico = ver('ordenes/ingreso/vista', {
        nombre: s.nombre,
        tipo: f.tipo,
        marca: '',
        modelo: '',
        falla: '',
        cliente: s.i,
        equipo: -1,
      }).equipos[0];
      if (unico) usarEquipo(0, unico.datos);
    }
  };
  const otroEquipo = () => {
    setEquipo(-1);
    poner({ marca: '', modelo: '', serial: '', clave: '', km: '' });
  };
  const fotos = f.fotos ?? [];
  const maxFotos = inicio.maxFotos;
  const elegirFotos = async (e: { currentTarget: HTMLInputElement }) => {
    const input = e.currentTarget;
    const nuevas = await fotosElegidas(input.files, maxFotos - fotos.length);
    input.value = ''; // the same file may be chosen again
    if (!nuevas.length) return;
    setF((x) => ({
      ...x,
      fotos: [...(x.fotos ?? []), ...nuevas.map((n) => n.foto)].slice(0, maxFotos),
      fotosGrandes: [...(x.fotosGrandes ?? []), ...nuevas.map((n) => n.grande)].slice(0, maxFotos),
    }));
  };
  const quitarFoto = (i: number) =>
    setF((x) => ({
      ...x,
      fotos: (x.fotos ?? []).filter((_, k) => k !== i),
      fotosGrandes: (x.fotosGrandes ?? []).filter((_, k) => k !== i),
    }));

  // With a shop's server the number comes from it (the same for no two PCs); a
  // double click makes one order.
  const creando = useRef(false);
  const crear = async (imprimir: boolean) => {
    if (!v.completo || creando.current) return;
    creando.current = true;
    try {
      const nro = await numeroDelServidor();
      const conNro = nro === null ? f : { ...f, nroServidor: nro };
      let r = ver('ordenes/crear', conNro);
      if ('pregunta' in r) {
        if (!preguntar(r.pregunta)) return;
        r = ver('ordenes/crear', { ...conNro, telConfirmado: true });
      }
      if ('id' in r) {
        onCrear(r.id, imprimir);
        prepararEnReposo();
      }
    } finally {
      creando.current = false;
    }
  };

  return (
    <Modal
      title="Nueva orden de servicio"
      sub="El comprobante impreso es opcional — también puedes imprimirlo después desde la orden."
      maxWidth={560}
      onClose={onClose}
      sucio={() =>
        Object.entries(f).some(([k, x]) => k !== 'tipo' && (Array.isArray(x) ? x.length > 0 : x.trim() !== ''))
      }
      footer={
        <>
          <button class="boton-primario ingreso-crear" disabled={!v.completo} onClick={() => crear(false)}>
            ✓ Crear orden
          </button>
          <button class="boton-secundario con-icono" disabled={!v.completo} onClick={() => crear(true)}>
            <Icon name="printer" /> Crear e imprimir
          </button>
        </>
      }
    >
      <Seccion n={1} titulo="¿De quién es?" />
      <div class="fila-campos fila-quien">
        <div class="campo sugeridor">
          <Campo etiqueta="Cliente *">
            <input
              class={inp}
              placeholder="Nombre y apellido"
              {...campo('nombre')}
              onFocus={() => setSugerir(true)}
              // A click on a suggestion keeps the focus here (mousedown is prevented), so
              // leaving the field always means the list is not wanted.
              onBlur={() => setSugerir(false)}
              onKeyDown={(e) => {
                if (e.key === 'Escape' && sugerir && v.sugerencias.length > 0) {
                  e.stopPropagation();
                  setSugerir(false);
                }
              }}
              onInput={(e) => {
                poner({ nombre: e.currentTarget.value });
                setSugerir(true);
              }}
            />
          </Campo>
          {sugerir && v.sugerencias.length > 0 && (
            <div class="sugerencias" role="listbox">
              {v.sugerencias.map((s) => (
                <button
                  key={s.i}
                  role="option"
                  class="sugerencia"
                  onMouseDown={(e) => e.preventDefault()}
                  onClick={() => elegirCliente(s)}
                >
                  <div class="sugerencia-nombre">{s.titulo}</div>
                  <div class="sugerencia-linea">{s.linea}</div>
                </button>
              ))}
            </div>
          )}
        </div>
        <Campo etiqueta="Teléfono (para WhatsApp)">
          <input class={inp} placeholder="04XX-XXXXXXX" type="tel" {...campo('tel')} />
        </Campo>
        <Campo etiqueta="Cédula / RIF" clase="campo-doc">
          <input class={inp} placeholder="V-12345678" {...campo('doc')} />
          <AvisoRif texto={f.doc} />
        </Campo>
      </div>

      <Seccion n={2} titulo="¿Qué te trae?" />
      {v.equipos.length > 0 && (
        <div class="equipos-cliente">
          <div class="equipos-titulo">Equipos de este cliente — toca uno y se llena solo:</div>
          <div class="equipos-botones">
            {v.equipos.map((e) => (
              <button
                key={e.i}
                class={'equipo-previo' + (e.elegido ? ' elegido' : '')}
                onClick={() => usarEquipo(e.i, e.datos)}
              >
                <span aria-hidden="true">{e.emoji}</span> {e.titulo}
                {e.elegido && ' ✓'}
                {e.serial && <div class="equipo-serial">{e.serial}</div>}
              </button>
            ))}
            <button class="equipo-otro" onClick={otroEquipo}>
              <SignoMas /> Otro equipo
            </button>
          </div>
          {equipo >= 0 && <div class="equipos-nota">Datos cargados — puedes editarlos abajo si algo cambió.</div>}
        </div>
      )}
      <div class={lab}>Tipo de equipo</div>
      <div class="chips tipos">
        {v.tipos.map((t) => (
          <button
            key={t.key}
            class={'chip' + (t.activo ? ' activo' : '')}
            aria-pressed={t.activo}
            data-tipo={t.key}
            onClick={() => poner({ tipo: t.key })}
          >
            {t.emoji} {t.label}
          </button>
        ))}
      </div>
      <div class="fila-campos tres">
        <Campo etiqueta="Marca">
          <input class={inp} placeholder="Marca del equipo…" {...campo('marca')} />
        </Campo>
        <Campo etiqueta="Modelo">
          <input class={inp} placeholder="Modelo…" {...campo('modelo')} />
        </Campo>
        <Campo etiqueta={v.idLabel}>
          <input class={inp} {...campo('serial')} />
        </Campo>
      </div>
      <div class="fila-campos">
        {v.km && (
          <Campo etiqueta="Kilometraje al recibir">
            <input class={inp} inputMode="numeric" placeholder="Ej: 186.500" {...campo('km')} />
          </Campo>
        )}
        {v.clave && (
          <Campo etiqueta="Clave / patrón de desbloqueo 🔒" clase="campo-clave">
            <input class={inp} placeholder="Para poder probarlo (no se imprime)" {...campo('clave')} />
          </Campo>
        )}
        <Campo etiqueta="Entrega prometida (opcional)">
          <input class={inp} type="date" {...campo('promesa')} />
        </Campo>
      </div>

      <Seccion n={3} titulo="¿Qué le pasa?" />
      <Campo etiqueta="Falla reportada por el cliente *">
        <textarea
          class={inp}
          rows={3}
          placeholder="Ej: no enciende, ruido al frenar, pantalla rota…"
          {...campo('falla')}
        />
      </Campo>
      <Campo etiqueta="Estado al recibirlo (opcional, sale en el recibo)">
        <input class={inp} placeholder="Ej: rayón en la tapa, pantalla astillada" {...campo('estadoFisico')} />
      </Campo>
      {/* Not a label: a click on its words must tick nothing. */}
      <div class="campo">
        <span class={lab}>Recibido con (opcional, sale en el recibo)</span>
        <div class="accesorios" role="group" aria-label="Recibido con">
          {v.accesorios.map((a) => {
            const marcado = f.accesorios.includes(a);
            return (
              <button
                key={a}
                type="button"
                class={'chip-accesorio' + (marcado ? ' marcado' : '')}
                aria-pressed={marcado}
                onClick={() =>
                  setF((x) => ({
                    ...x,
                    accesorios: x.accesorios.includes(a) ? x.accesorios.filter((y) => y !== a) : [...x.accesorios, a],
                  }))
                }
              >
                {marcado ? '✓ ' : ''}
                {a}
              </button>
            );
          })}
        </div>
        <input
          class={inp}
          aria-label="Otra cosa recibida"
          placeholder="Otra cosa: estuche azul, 2 tornillos…"
          {...campo('accesoriosOtro')}
        />
      </div>
      <div class={lab + ' foto-etiqueta'}>
        <Icon name="camera" /> Fotos del equipo al recibirlo (opcional, te protegen de reclamos)
      </div>
      <div class="foto-fila">
        {fotos.length < maxFotos && (
          <button class="boton-foto" onClick={() => archivo.current!.click()}>
            {fotos.length ? `Agregar otra foto (${fotos.length} de ${maxFotos})` : 'Tomar / elegir foto'}
          </button>
        )}
        <input
          ref={archivo}
          type="file"
          accept="image/*"
          capture="environment"
          multiple
          hidden
          onChange={elegirFotos}
        />
        {fotos.map((foto, i) => (
          <span key={`${i}:${foto}`} class="foto-con-quitar">
            <img class="foto-mini" src={foto} width={54} height={54} alt={`Foto ${i + 1} del equipo`} />
            <button class="foto-quitar" aria-label={`Quitar la foto ${i + 1}`} onClick={() => quitarFoto(i)}>
              ✕
            </button>
          </span>
        ))}
      </div>
      <div class={lab + ' foto-etiqueta firma-etiqueta'}>✍️ Firma del cliente (opcional)</div>
      <div class="foto-fila">
        {f.firma && <img class="firma-mini" src={f.firma} alt="Firma del cliente" />}
        <button class="boton-foto" onClick={() => setFirmando(true)}>
          {f.firma ? 'Firmar de nuevo' : 'Firmar en la pantalla'}
        </button>
        {f.firma && (
          <button class="boton-secundario chico" onClick={() => poner({ firma: '' })}>
            Quitar firma
          </button>
        )}
      </div>
      {firmando && (
        <FirmaCliente
          titulo={NOMBRES.ingreso.titulo}
          sub={NOMBRES.ingreso.sub}
          onClose={() => setFirmando(false)}
          onFirma={(firma) => {
            poner({ firma });
            setFirmando(false);
          }}
        />
      )}
    </Modal>
  );
}

function Seccion({ n, titulo }: { n: number; titulo: string }) {
  return (
    <div class="seccion-ingreso">
      <span class="seccion-numero">{n}</span>
      <span class="seccion-titulo">{titulo}</span>
    </div>
  );
}
