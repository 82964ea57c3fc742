// The service the Shell extension exports on the session bus, for Corvantix
// Tracker alone: which window is in front (the focused window's application
// id, title and process id), and a screenshot of the whole screen (PNG
// bytes, from the Shell's own screenshot). Only the tracker's own executable
// is answered: the Shell keeps both from other applications on purpose, and
// so does this extension. The executables allowed are listed, one path per
// line, in the file "allowed-executables" beside this one, written when the
// tracker is installed.
//
// An ES module, loaded by the extension of each Shell version: imported by
// the module extension (Shell 45 and later), imported at run time by the
// script extension (Shell 42 to 44).
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Shell from 'gi://Shell';

const PATH = '/com/corvantix/Tracker/ShellWindow';
const INTERFACE = `<node>
  <interface name="com.corvantix.Tracker.ShellWindow">
    <method name="FocusedWindow">
      <arg type="s" direction="out" name="app_id"/>
      <arg type="s" direction="out" name="title"/>
      <arg type="u" direction="out" name="pid"/>
    </method>
    <method name="Screenshot">
      <arg type="ay" direction="out" name="png"/>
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

    // Runs `answer` when the caller is an allowed executable; refuses it
    // otherwise.
    _answerAllowed(invocation, answer) {
        const sender = invocation.get_sender();
        Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
            'GetConnectionUnixProcessID', new GLib.Variant('(s)', [sender]), new GLib.VariantType('(u)'),
            Gio.DBusCallFlags.NONE, -1, null, (connection, result) => {
                let executable = '';
                try {
                    const [pid] = connection.call_finish(result).deepUnpack();
                    // A running program whose file an upgrade replaced.
                    executable = GLib.file_read_link(`/proc/${pid}/exe`).replace(/ \(deleted\)$/, '');
                } catch (e) {
                    executable = '';
                }
                if (!this._allowed.includes(executable)) {
                    invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied',
                        'Only Corvantix Tracker is answered');
                    return;
                }
                answer();
            });
    }

    FocusedWindowAsync(parameters, invocation) {
        this._answerAllowed(invocation, () => {
            invocation.return_value(new GLib.Variant('(ssu)', focusedWindow()));
        });
    }

    ScreenshotAsync(parameters, invocation) {
        this._answerAllowed(invocation, () => {
            const stream = Gio.MemoryOutputStream.new_resizable();
            new Shell.Screenshot().screenshot(false, stream, (shooter, result) => {
                try {
                    shooter.screenshot_finish(result);
                    stream.close(null);
                    const png = GLib.Variant.new_from_bytes(new GLib.VariantType('ay'), stream.steal_as_bytes(), true);
                    invocation.return_value(GLib.Variant.new_tuple([png]));
                } catch (e) {
                    invocation.return_dbus_error('org.freedesktop.DBus.Error.Failed', `No screenshot: ${e.message}`);
                }
            });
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

// Exports the service for the extension in `folder` (a Gio.File); the
// object returned takes it off the bus.
export function exportService(folder) {
    const object = Gio.DBusExportedObject.wrapJSObject(INTERFACE, new ShellWindow(readAllowed(folder)));
    object.export(Gio.DBus.session, PATH);
    return {
        unexport() {
            object.unexport();
        },
    };
}
