/*
 * Holds the renderer's OpenGL calls as a table of function pointers, generated from a single
 * X-macro list of pointer types and names. Each list entry becomes a member that starts null, and
 * Load() fills the members from the context current at that moment. Load() therefore has to run,
 * with a context current, before the first call through the table; the renderer does this first in
 * its constructor and then hands the same table to the UI painter. A call such as gl.Clear(...) is
 * an ordinary call through a member.
 */
#pragma once

#include <GL/glcorearb.h>

namespace gb {

// The OpenGL 3.3 core entry points the renderer uses, looked up from the current context
// through SDL. One table per renderer; nothing is global.
#define GB_GL_FUNCTIONS(X)                                            \
  X(PFNGLGETSTRINGPROC, GetString)                                    \
  X(PFNGLGETERRORPROC, GetError)                                      \
  X(PFNGLVIEWPORTPROC, Viewport)                                      \
  X(PFNGLSCISSORPROC, Scissor)                                        \
  X(PFNGLENABLEPROC, Enable)                                          \
  X(PFNGLDISABLEPROC, Disable)                                        \
  X(PFNGLCLEARCOLORPROC, ClearColor)                                  \
  X(PFNGLCLEARPROC, Clear)                                            \
  X(PFNGLDEPTHFUNCPROC, DepthFunc)                                    \
  X(PFNGLDEPTHMASKPROC, DepthMask)                                    \
  X(PFNGLBLENDFUNCPROC, BlendFunc)                                    \
  X(PFNGLCULLFACEPROC, CullFace)                                      \
  X(PFNGLFRONTFACEPROC, FrontFace)                                    \
  X(PFNGLCREATESHADERPROC, CreateShader)                              \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                              \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                            \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                                \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                      \
  X(PFNGLDELETESHADERPROC, DeleteShader)                              \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                            \
  X(PFNGLATTACHSHADERPROC, AttachShader)                              \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                                \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                              \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                    \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                            \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                                  \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                  \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                      \
  X(PFNGLUNIFORM3FVPROC, Uniform3fv)                                  \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                    \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                        \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                        \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                  \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                                  \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                                  \
  X(PFNGLBUFFERDATAPROC, BufferData)                                  \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                            \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)        \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                \
  X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)            \
  X(PFNGLREADPIXELSPROC, ReadPixels)                                  \
  X(PFNGLREADBUFFERPROC, ReadBuffer)                                  \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                                \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                        \
  X(PFNGLFINISHPROC, Finish)                                          \
  X(PFNGLGENTEXTURESPROC, GenTextures)                                \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                                \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                  \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                            \
  X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                          \
  X(PFNGLGETINTEGERVPROC, GetIntegerv)                                \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)

// Pointers fetched for one context are not guaranteed to work in another, so a table stays with
// the context it was loaded from. The names lack the gl prefix, so a call reads gl.Viewport(...)
// rather than glViewport(...).
struct GlApi {
// Turns one list entry into one member: X(PFNGLCLEARPROC, Clear) becomes PFNGLCLEARPROC Clear =
// nullptr. The null start makes a call before Load() a call through a null pointer, not a jump to
// a stray address.
#define GB_GL_DECLARE(type, name) type name = nullptr;
  // A new entry point is declared by adding a line to the list, ended with a backslash unless it
  // is the last; a missing backslash would cut the macro short there. The second argument is the
  // member name used in calls.
  GB_GL_FUNCTIONS(GB_GL_DECLARE)
#undef GB_GL_DECLARE

  // Looks every entry point up in the current context; throws RenderError naming the first
  // one missing.
  void Load();
};

}  // namespace gb
