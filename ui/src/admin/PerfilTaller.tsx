// "Perfil del taller": the five fields as typed, the logo, and the business line.

import { useRef } from 'preact/hooks';
import { send, type VistaAdmin } from '../core';
import { reducirLogo } from '../platform/imagen';
import { AvisoRif, Campo, inp } from '../shell/widgets';

const CAMPOS: { campo: keyof VistaAdmin['perfil']; label: string; placeholder: string }[] = [
  { campo: 'nombre', label: 'Nombre del taller', placeholder: 'Dozezu El Rayo' },
  { campo: 'rif', label: 'RIF', placeholder: 'J-12345678-9' },
  { campo: 'tel', label: 'Teléfono', placeholder: '0412-0000000' },
  { campo: 'dir', label: 'Dirección', placeholder: 'Av. Principal…' },
  { campo: 'ig', label: 'Instagram', placeholder: '@mitaller' },
];

export function PerfilTaller({ v }: { v: VistaAdmin }) {
  const selector = useRef<HTMLInputElement>(null);

  const elegirLogo = async (archivo: File | undefined) => {
    if (selector.current) selector.current.value = ''; // the same file may be chosen again
    if (!archivo) return;
    const logo = await reducirLogo(archivo);
    if (logo) send('admin/perfil', { campo: 'logo', valor: logo });
  };

  return (
    <>
      <div class="admin-rejilla">
        {CAMPOS.map((c) => (
          <Campo key={c.campo} etiqueta={c.label}>
            <input
              class={inp}
              placeholder={c.placeholder}
              value={v.perfil[c.campo]}
              onInput={(e) => send('admin/perfil', { campo: c.campo, valor: e.currentTarget.value })}
            />
            {c.campo === 'rif' && <AvisoRif texto={v.perfil.rif} />}
          </Campo>
        ))}
      </div>
      <span class="lab admin-etiqueta">Logo (sale en el recibo)</span>
      <div class="admin-logo">
        {v.logo ? (
          <img class="admin-logo-caja" src={v.logo} alt="Logo del taller" />
        ) : (
          <div class="admin-logo-caja vacia">sin logo</div>
        )}
        <button class="boton-secundario" onClick={() => selector.current?.click()}>
          {v.logo ? 'Cambiar logo' : 'Subir logo'}
        </button>
        {v.logo && (
          <button class="enlace negativo" onClick={() => send('admin/perfil', { campo: 'logo', valor: '' })}>
            Quitar
          </button>
        )}
        <input
          ref={selector}
          type="file"
          accept="image/*"
          hidden
          onChange={(e) => void elegirLogo(e.currentTarget.files?.[0])}
        />
      </div>
      <Campo etiqueta="Condiciones del servicio (salen en el comprobante de recepción, con la firma del cliente)">
        <textarea
          class={inp + ' admin-condiciones'}
          rows={4}
          maxLength={10000}
          placeholder="Vacío: el comprobante sale sin condiciones."
          value={v.condiciones}
          onInput={(e) => send('admin/perfil', { campo: 'condiciones', valor: e.currentTarget.value })}
        />
      </Campo>
      {!v.condiciones && (
        <button
          class="boton-secundario chico"
          onClick={() => send('admin/perfil', { campo: 'condiciones', valor: v.condicionesSugeridas })}
        >
          Usar el texto sugerido
        </button>
      )}
      <span class="lab admin-etiqueta">Tipo de negocio (define qué equipos se muestran al crear órdenes)</span>
      <div class="admin-rubros">
        {v.rubros.map((r) => (
          <button
            key={r.key}
            class={'admin-rubro' + (r.elegido ? ' elegido' : '')}
            aria-pressed={r.elegido}
            onClick={() => send('admin/rubro', { key: r.key })}
          >
            {r.label}
          </button>
        ))}
      </div>
    </>
  );
}
