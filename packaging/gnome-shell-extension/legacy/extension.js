// Corvantix Tracker's Shell extension, in the script format of GNOME Shell
// 42 to 44. What it serves is the ES module service.js, shared with the
// module extension of later Shells and imported here at run time.
'use strict';

const ExtensionUtils = imports.misc.extensionUtils;

class Extension {
    enable() {
        const folder = ExtensionUtils.getCurrentExtension().dir;
        this._enabled = true;
        import(folder.get_child('service.js').get_uri()).then(service => {
            // Turned off while the module loaded: nothing to export.
            if (this._enabled && !this._service)
                this._service = service.exportService(folder);
        }).catch(e => logError(e, 'Corvantix Tracker: the service did not load'));
    }

    disable() {
        this._enabled = false;
        this._service?.unexport();
        this._service = null;
    }
}

function init() {
    return new Extension();
}
