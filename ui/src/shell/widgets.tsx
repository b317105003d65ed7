// The widgets every screen is built from. Colours come from the theme tokens.

import type { ComponentChildren, JSX } from 'preact';
import { createPortal } from 'preact/compat';
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { send, type Resultado } from '../core';
import { preguntar } from '../platform/dialogs';
import { Icon } from './Icon';
import './widgets.css';

// Field styles: full-width input, and the small capitals label above it.
export const inp = 'inp';
export const lab = 'lab';

// A form field with its label above it.
export function Campo({
  etiqueta,
  children,
  clase,
}: {
  etiqueta: ComponentChildren;
  children: ComponentChildren;
  clase?: string;
}) {
  return (
    <label class={clase ? 'campo ' + clase : 'campo'}>
      <span class={lab}>{etiqueta}</span>
      {children}
    </label>
  );
}

interface CardProps {
  children?: ComponentChildren;
  style?: JSX.CSSProperties;
  class?: string;
  onClick?: () => void;
}

export function Card({ children, style, class: clase, onClick }: CardProps) {
  return (
    <div class={'card' + (clase ? ' ' + clase : '')} style={style} onClick={onClick}>
      {children}
    </div>
  );
}

// A screen's heading, with an optional subtitle.
export function H({ title, sub }: { title: ComponentChildren; sub?: ComponentChildren }) {
  return (
    <div class="h">
      <h1 class="h-titulo">{title}</h1>
      {sub && <div class="h-sub">{sub}</div>}
    </div>
  );
}

// A small label in a colour, on the same colour at 12 %.
// A colour is a fixed "#RRGGBB" (tinted with it at 12 %) or a theme token
// ("var(--green)"), which follows the theme and is tinted by the badge itself.
export function Badge({ color, children }: { color: string; children?: ComponentChildren }) {
  const fijo = color.startsWith('#') && color.length === 7;
  return (
    <span class={fijo ? 'badge' : 'badge tinte-propio'} style={{ color, background: fijo ? color + '1F' : undefined }}>
      {children}
    </span>
  );
}

// A settings section: a card with an emoji and a title on its first line.
export function Sec({ icon, title, children }: { icon: string; title: string; children?: ComponentChildren }) {
  return (
    <Card class="sec">
      <div class="sec-titulo">
        {icon} {title}
      </div>
      {children}
    </Card>
  );
}

// How long after opening a dialog ignores clicks on its veil.
const VELO_SORDO_MS = 400;

interface ModalProps {
  title: ComponentChildren;
  sub?: ComponentChildren;
  children?: ComponentChildren;
  footer?: ComponentChildren;
  maxWidth?: number;
  // Buttons in the header, before the close button.
  acciones?: ComponentChildren;
  onClose: () => void;
  // Whether closing now would throw away something typed: then it asks first.
  sucio?: () => boolean;
}

// The dialogs open now, the newest last: only that one hears the keyboard.
const abiertos: object[] = [];

const ENFOCABLES =
  'a[href], button:not([disabled]), input:not([type="hidden"]):not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';
const CAMPOS =
  'input:not([type="hidden"]):not([type="file"]):not([disabled]):not([readonly]), select:not([disabled]), textarea:not([disabled])';

// A dialog over a dark veil. A click on the veil, "✕" or Escape closes it (asking
// first when something typed would be lost); clicks inside the box do not. The
// keyboard stays inside while it is open: Tab goes round its own fields, never to
// the screen behind. Its first field takes the focus when it opens, and the focus
// goes back where it was when it closes. The body scrolls under a header that stays
// in view. It is drawn at the end of the body: a screen's entry animation would
// otherwise make the veil cover the screen instead of the window.
// Forms inside a dialog with text typed and not yet added or saved (a labour line, a
// customer's edit): the dialog asks before closing over them, as over its own.
const borradores = new Set<{ el: { current: HTMLElement | null }; sucio: () => boolean }>();

export function useBorrador<T extends HTMLElement>(sucio: () => boolean) {
  const el = useRef<T>(null);
  const actual = useRef(sucio);
  actual.current = sucio;
  useEffect(() => {
    const b = { el, sucio: () => actual.current() };
    borradores.add(b);
    return () => void borradores.delete(b);
  }, []);
  return el;
}

export function Modal({ title, sub, children, footer, maxWidth = 520, acciones, onClose, sucio }: ModalProps) {
  const abierto = useRef(performance.now());
  const pulsadoEnVelo = useRef(false);
  const caja = useRef<HTMLDivElement>(null);
  const conBorrador = () =>
    [...borradores].some((b) => b.el.current && caja.current?.contains(b.el.current) && b.sucio());
  const cerrar = () => {
    if ((sucio?.() || conBorrador()) && !preguntar('¿Cerrar sin guardar? Se perderá lo que escribiste.')) return;
    onClose();
  };
  const alCerrar = useRef(cerrar);
  alCerrar.current = cerrar;
  // Before the first paint: a key pressed the moment the dialog shows is its own.
  useLayoutEffect(() => {
    const yo = {};
    abiertos.push(yo);
    const antes = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const primero = caja.current?.querySelector<HTMLElement>(`.modal-cuerpo :is(${CAMPOS}):not([data-sin-foco])`);
    (primero ?? caja.current)?.focus();
    const tecla = (e: KeyboardEvent) => {
      if (abiertos[abiertos.length - 1] !== yo || !caja.current) return;
      if (e.key === 'Escape' && !e.defaultPrevented) {
        e.preventDefault();
        alCerrar.current();
      } else if (e.key === 'Tab') {
        const todos = [...caja.current.querySelectorAll<HTMLElement>(ENFOCABLES)].filter((x) => x.offsetParent);
        if (todos.length === 0) return;
        const i = todos.indexOf(document.activeElement as HTMLElement);
        const siguiente = e.shiftKey
          ? i <= 0
            ? todos.length - 1
            : i - 1
          : i < 0 || i === todos.length - 1
            ? 0
            : i + 1;
        e.preventDefault();
        todos[siguiente].focus();
      }
    };
    document.addEventListener('keydown', tecla);
    return () => {
      document.removeEventListener('keydown', tecla);
      abiertos.splice(abiertos.indexOf(yo), 1);
      if (antes?.isConnected) antes.focus();
    };
  }, []);
  // Only a click pressed and released on the veil closes: a drag that selects text
  // inside and ends outside does not, nor does the second click of a double click
  // that opened this dialog (it lands on the new veil right away).
  const cerrarDesdeVelo = (e: MouseEvent) => {
    const enVelo = e.target === e.currentTarget;
    if (enVelo && pulsadoEnVelo.current && performance.now() - abierto.current > VELO_SORDO_MS) cerrar();
    pulsadoEnVelo.current = false;
  };
  return createPortal(
    <div
      class="modal-velo"
      onMouseDown={(e) => (pulsadoEnVelo.current = e.target === e.currentTarget)}
      onClick={cerrarDesdeVelo}
    >
      <div class="modal-caja" role="dialog" aria-modal="true" tabIndex={-1} ref={caja} style={{ maxWidth }}>
        <div class="modal-cabecera">
          <div>
            <div class="modal-titulo">{title}</div>
            {sub && <div class="modal-sub">{sub}</div>}
          </div>
          {acciones}
          <button class="modal-cerrar" aria-label="Cerrar" onClick={cerrar}>
            ✕
          </button>
        </div>
        <div class="modal-cuerpo">{children}</div>
        {footer && <div class="modal-pie">{footer}</div>}
      </div>
    </div>,
    document.body,
  );
}

// What makes a row act as a button (a click, or Enter once it has the focus).
export function alPulsar(accion: () => void) {
  return {
    role: 'button',
    tabIndex: 0,
    onClick: accion,
    onKeyDown: (e: KeyboardEvent) => {
      if (e.key === 'Enter') accion();
    },
  } as const;
}

// A panel that opens on a click: when `abierto` turns true its first field takes the
// focus (not when the screen starts with it open: that focus belongs elsewhere).
export function useEnfocarAlAbrir<T extends HTMLElement>(abierto: boolean) {
  const panel = useRef<T>(null);
  const antes = useRef(abierto);
  useEffect(() => {
    if (abierto && !antes.current) panel.current?.querySelector<HTMLElement>(CAMPOS)?.focus();
    antes.current = abierto;
  }, [abierto]);
  return panel;
}

// A group of fields where Enter does what the group's button does (a select, a
// text area and the buttons keep their own Enter). Told `enfocar`, its first field
// takes the focus when it appears: a form that opens is ready to be typed in.
export function AlEnter({
  enviar,
  enfocar = false,
  class: clase,
  children,
}: {
  enviar: () => void;
  enfocar?: boolean;
  class?: string;
  children: ComponentChildren;
}) {
  const caja = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    if (enfocar) caja.current?.querySelector<HTMLElement>(CAMPOS)?.focus();
  }, []);
  return (
    <div
      class={clase}
      ref={caja}
      onKeyDown={(e) => {
        if (e.key !== 'Enter' || e.isComposing || !(e.target instanceof HTMLInputElement)) return;
        e.preventDefault();
        enviar();
      }}
    >
      {children}
    </div>
  );
}

// The floating theme switch of the first-run screen.
export function TemaFlotante({ theme, onToggle }: { theme: string; onToggle: () => void }) {
  return (
    <button class="tema-flotante" aria-label="Cambiar tema" onClick={onToggle}>
      <Icon name={theme === 'dark' ? 'sun' : 'moon'} size={15} style={{ verticalAlign: 'middle' }} />
    </button>
  );
}

// Asks for the next page when the end of a long list comes into view.
export function MasAlFinal({ onVisible }: { onVisible: () => void }) {
  const ref = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const o = new IntersectionObserver((e) => e.some((x) => x.isIntersecting) && onVisible(), { rootMargin: '600px' });
    o.observe(ref.current!);
    return () => o.disconnect();
  });
  return <div ref={ref} class="mas-al-final" aria-hidden="true" />;
}

// A number field that keeps its text exactly as typed while it has the focus (never
// rewritten under the cursor, whatever the engine's language: a plain text field,
// not the engine's number field) and shows `valor` once it is left. Core reads the
// text by the field's own rule.
export function EntradaNumero({
  valor,
  onTexto,
  alSalir,
  ...resto
}: { valor: string; onTexto: (texto: string) => void; alSalir?: () => void; placeholder?: string } & Omit<
  JSX.HTMLAttributes<HTMLInputElement>,
  'value' | 'onInput' | 'type' | 'onBlur'
>) {
  const [texto, setTexto] = useState<string | null>(null);
  return (
    <input
      {...resto}
      type="text"
      inputMode="decimal"
      value={texto ?? valor}
      onInput={(e) => {
        const t = e.currentTarget.value;
        setTexto(t);
        onTexto(t);
      }}
      onBlur={() => {
        setTexto(null);
        alSalir?.();
      }}
    />
  );
}

// The warning under an amount field whose text will not be read as it looks
// ("5.000" is 5, "12,5" in a field without the comma rule is 12): core says it.
export function AvisoMonto({ texto, conComa, moneda = '$' }: { texto: string; conComa: boolean; moneda?: string }) {
  return <LineaBajoCampo r={texto.trim() ? send('domain/dinero/aviso', { texto, conComa, moneda }) : null} />;
}

// The quiet line core gives for what a field holds; none when core says nothing.
function LineaBajoCampo({ r }: { r: Resultado<string | null> | null }) {
  if (!r || !('ok' in r) || !r.ok) return null;
  return (
    <span class="aviso-monto" role="status">
      {r.ok}
    </span>
  );
}

// Under a RIF field: the quiet line when its check digit does not match (core's rule).
// The text is kept as typed whatever it says.
export function AvisoRif({ texto }: { texto: string }) {
  return <LineaBajoCampo r={texto.trim() ? send('clientes/avisoRif', { texto }) : null} />;
}

// A money field: a label above, the text kept as typed, a prefix drawn inside at
// the left ("$" unless told). The form reads the text as a plain decimal number (or,
// told `conComa`, with the comma as decimals); the line under it says when that
// reading is not what the text shows.
export function CostField({
  label,
  value,
  onChange,
  prefijo = '$',
  conComa = true,
  placeholder,
}: {
  label: string;
  value: string;
  onChange: (texto: string) => void;
  prefijo?: string;
  conComa?: boolean;
  placeholder?: string;
}) {
  return (
    <label class="campo costo-campo">
      <span class={lab}>{label}</span>
      <span class={'costo-entrada' + (prefijo.length > 1 ? ' prefijo-largo' : '')}>
        <span class="costo-prefijo" aria-hidden="true">
          {prefijo}
        </span>
        <input
          class={inp}
          type="text"
          inputMode="decimal"
          aria-label={label}
          placeholder={placeholder}
          value={value}
          onInput={(e) => onChange(e.currentTarget.value)}
        />
      </span>
      <AvisoMonto texto={value} conComa={conComa} moneda={prefijo === 'Bs' ? 'Bs' : '$'} />
    </label>
  );
}

// "＋" as the texts write it: the character stays in the text (what is read and
// copied), drawn as the plus icon, since the fonts at hand lack the full-width sign.
export function SignoMas() {
  return (
    <span class="signo-mas">
      <span class="texto-oculto">＋</span>
      <Icon name="plus" />
    </span>
  );
}
