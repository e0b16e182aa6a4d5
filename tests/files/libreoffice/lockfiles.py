#!/usr/bin/python3
# LibreOffice's side of the lock file tests, run with its own profile:
#   lockfiles.py PROFILE write FILE COPY   opens FILE, copies the lock file LibreOffice wrote beside it to
#                                          COPY, closes FILE again (LibreOffice then removes its lock)
#   lockfiles.py PROFILE check FILE        opens FILE and prints "read-only" when LibreOffice honours a
#                                          lock beside it, else "editable"
import os, shutil, subprocess, sys, time
import uno, unohelper
from com.sun.star.beans import PropertyValue
from com.sun.star.task import XInteractionHandler


class Handler(unohelper.Base, XInteractionHandler):
    # Records LibreOffice's question about a locked document and aborts the open.
    def __init__(self):
        self.holder = None

    def handle(self, request):
        r = request.getRequest()
        if r.typeName == "com.sun.star.document.LockedDocumentRequest":
            self.holder = r.UserInfo
        for c in request.getContinuations():
            if c.queryInterface(uno.getTypeByName("com.sun.star.task.XInteractionAbort")):
                c.select()
                return

profile, mode, path = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
pipe = "vellolock%d" % os.getpid()
office = subprocess.Popen(["soffice", "--headless", "--norestore", "--nologo",
                           "-env:UserInstallation=" + uno.systemPathToFileUrl(profile),
                           "--accept=pipe,name=%s;urp;" % pipe],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    for _ in range(240):
        try:
            ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            break
        except Exception:
            time.sleep(0.25)
    desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
    hidden = PropertyValue()
    hidden.Name, hidden.Value = "Hidden", True
    asked = Handler()
    handler = PropertyValue()
    handler.Name, handler.Value = "InteractionHandler", asked
    doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(path), "_blank", 0, (hidden, handler))
    if mode == "check" and (doc is None or doc.isReadonly()):
        # Headless, LibreOffice opens a locked file read-only without asking; with a question, it names the holder.
        print("read-only" + ("" if asked.holder is None else " " + asked.holder))
    elif mode == "write":
        lock = os.path.join(os.path.dirname(path), ".~lock." + os.path.basename(path) + "#")
        shutil.copyfile(lock, sys.argv[4])
    else:
        print("read-only" if doc.isReadonly() else "editable")
    if doc is not None:
        doc.close(True)
    try:
        desktop.terminate()
    except Exception:
        pass
    office.wait(timeout=30)
finally:
    if office.poll() is None:
        office.kill()
