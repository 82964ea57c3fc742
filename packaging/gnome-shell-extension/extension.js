// Corvantix Tracker's Shell extension, in the module format of GNOME Shell
// 45 and later. What it serves is in service.js.
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

import {exportService} from './service.js';

export default class CorvantixTrackerExtension extends Extension {
    enable() {
        this._service = exportService(this.dir);
    }

    disable() {
        this._service?.unexport();
        this._service = null;
    }
}
