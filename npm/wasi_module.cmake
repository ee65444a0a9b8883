# web/wasi.js as an ES module (IN -> OUT): the script itself, its release the package's
# version, and an export of its function.
file(READ ${IN} script)
string(REPLACE "'@RELEASE@'" "'${VERSION}'" script "${script}")
file(WRITE ${OUT} "${script}\nexport default vantorelWasi;\n")
