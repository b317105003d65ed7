// Automatic backups, as core asks for them.
// FIXME: the backup files arrive with the backups work; until then these only
// keep the calls core makes, so nothing breaks when it asks.

export function scheduleBackup(): void {}

export function doBackup(_key: string, _text: string): void {}
