// Answers Corvantix Tracker's question "which window is in front?" on the
// session bus, with the focused window's application id, title and process
// id. Only the tracker's own executable is answered: the Shell keeps this
// from other applications on purpose, and so does this extension. The
// executables allowed are listed, one path per line, in the file
// "allowed-executables" beside this one, written when the tracker is
// installed.
'use strict';

const { Gio, GLib, Shell } = imports.gi;
const ExtensionUtils = imports.misc.extensionUtils;

const PATH = '/com/corvantix/Tracker/ShellWindow';
const INTERFACE = `<node>
  <interface name="com.corvantix.Tracker.ShellWindow">
    <method name="FocusedWindow">
      <arg type="s" direction="out" name="app_id"/>
      <arg type="s" direction="out" name="title"/>
      <arg type="u" direction="out" name="pid"/>
    </method>
  </interface>
</node>`;

function readAllowed(folder) {
    try {
        const [, bytes] = folder.get_child('allowed-executables').load_contents(null);
        return new TextDecoder().decode(bytes).split('\n').map(line => line.trim()).filter(line => line !== '');
    } catch (e) {
        logError(e, 'Corvantix Tracker: no list of allowed executables');
        return [];
    }
}

class ShellWindow {
    constructor(allowed) {
        this._allowed = allowed;
    }

    FocusedWindowAsync(parameters, invocation) {
        const sender = invocation.get_sender();
        Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
            'GetConnectionUnixProcessID', new GLib.Variant('(s)', [sender]), new GLib.VariantType('(u)'),
            Gio.DBusCallFlags.NONE, -1, null, (connection, result) => {
                let executable = '';
                try {
                    const [pid] = connection.call_finish(result).deepUnpack();
                    executable = GLib.file_read_link(`/proc/${pid}/exe`);
                } catch (e) {
                    executable = '';
                }
                if (!this._allowed.includes(executable)) {
                    invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied',
                        'Only Corvantix Tracker is told which window is in front');
                    return;
                }
                invocation.return_value(new GLib.Variant('(ssu)', focusedWindow()));
            });
    }
}

function focusedWindow() {
    const window = global.display.get_focus_window();
    if (!window)
        return ['', '', 0];
    const app = Shell.WindowTracker.get_default().get_window_app(window);
    let id = app ? app.get_id() || '' : '';
    if (id.endsWith('.desktop'))
        id = id.slice(0, -'.desktop'.length);
    if (id === '' || id.startsWith('window:'))
        id = window.get_gtk_application_id() || window.get_sandboxed_app_id() || window.get_wm_class() || '';
    const pid = window.get_pid();
    return [id, window.get_title() || '', pid > 0 ? pid : 0];
}

class Extension {
    enable() {
        const folder = ExtensionUtils.getCurrentExtension().dir;
        this._object = Gio.DBusExportedObject.wrapJSObject(INTERFACE, new ShellWindow(readAllowed(folder)));
        this._object.export(Gio.DBus.session, PATH);
    }

    disable() {
        this._object.unexport();
        this._object = null;
    }
}

function init() {
    return new Extension();
}
